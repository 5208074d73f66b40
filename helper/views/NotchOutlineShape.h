#pragma once

#include "ui/Shape.h"

namespace brimlet {

// The notch's silhouette as one open run, from the top-left corner down the left side, along
// the bottom and up the right side to the top-right corner: the top corners curve outward by
// `top` into the screen's top edge, the bottom corners are rounded by `bottom`. Both radii
// are limited to half the width and half the height.
platform::ui::Path notchOutlinePath(const platform::Rect& rect, double top, double bottom);

// The notch body's outline for the hello's stroke: the silhouette closed by its top edge, so a
// stroke trimmed along it runs down, along and up before it crosses the top. Not animatable: a
// change of radii redraws at once.
struct NotchOutlineShape {
  double topCornerRadius = 0;
  double bottomCornerRadius = 0;

  platform::ui::Path path(const platform::Rect& rect) const;
};

}  // namespace brimlet
