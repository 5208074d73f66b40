#pragma once

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "ui/Bitmap.h"
#include "ui/DisplayList.h"

#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui {

// Draws a display list with Cairo into a bitmap of `size` points at `scale` pixels per point,
// text with Pango in the pinned fonts. Blurs and shadows are Gaussian (approximated by three
// box blurs), a blur's radius being its standard deviation and a shadow's radius twice it.
// The translucent material is drawn as its tint over the backdrop, without blurring the
// backdrop. Throws std::invalid_argument for a size and scale no bitmap holds
// (`bitmapSizeFor`). Main thread only (it shares the text system's layouts).
Bitmap rasterize(const DisplayList& list, Size size, double scale,
                 Color background = Color::clear());

namespace detail {
struct ListAnalysis;
class RasterCache;

// Draws `list` (analysed at `scale`) into `target` inside the device-pixel boxes of `region`
// only, cleared first to `background` (unless `alreadyClear` says they are transparent and the
// background is clear); what lies elsewhere is left as it was.
void rasterizeInto(cairo_surface_t* target, const DisplayList& list, const ListAnalysis& analysis,
                   double scale, const std::vector<Rect>& region, Color background,
                   bool alreadyClear, RasterCache& cache);
}  // namespace detail

}  // namespace platform::ui
