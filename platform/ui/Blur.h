#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui::detail {

// How the rasteriser blurs with a Gaussian of standard deviation `sigma` device pixels: the
// content is drawn at 1/`factor` of the resolution (a wide blur leaves no finer detail), blurred
// there by three box blurs of `radius`, and enlarged back. `reach` is how far, in device pixels,
// the result spreads drawing; no blur at all for a sigma under half a pixel.
struct BlurPlan {
  int factor = 1;
  int radius = 0;
  int reach = 0;
};
BlurPlan planBlur(double sigma);

// Three box blurs of `radius` pixels, in place, over an A8 or ARGB32 image surface.
void boxBlur(cairo_surface_t* surface, int radius);

// Bilinear enlargement of `small` by `factor` over every pixel of `large` (same format), pixel
// (0, 0) of each sharing its top-left corner.
void enlarge(cairo_surface_t* small, cairo_surface_t* large, int factor);

}  // namespace platform::ui::detail
