#pragma once

#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "ui/Bitmap.h"
#include "ui/DisplayList.h"

namespace platform::ui {

// Draws a display list with Cairo into a bitmap of `size` points at `scale` pixels per point,
// text with Pango in the pinned fonts. Blurs and shadows are Gaussian (approximated by three
// box blurs), a blur's radius being its standard deviation and a shadow's radius twice it.
// The translucent material is drawn as its tint over the backdrop, without blurring the
// backdrop. Main thread only (it shares the text system's layouts).
Bitmap rasterize(const DisplayList& list, Size size, double scale,
                 Color background = Color::clear());

}  // namespace platform::ui
