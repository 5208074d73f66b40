/*
 * Builds the silhouette from straight lines and quadratic curves, each curve's control point
 * sitting where the two edges it joins would meet; the shape method adds only the closing top
 * edge.
 */
#include "views/NotchOutlineShape.h"

#include <algorithm>

namespace brimlet {

using platform::Rect;
using platform::ui::Path;

Path notchOutlinePath(const Rect& r, double top, double bottom) {
  // In a 200 by 32 rect, radii of 6 and 40 give t = 6 and b = 16, so the sides still run downward.
  const double t = std::min({top, r.width() / 2, r.height() / 2});
  const double b = std::min({bottom, r.width() / 2, r.height() / 2});
  const double minX = r.minX(), minY = r.minY(), maxX = r.maxX(), maxY = r.maxY();
  Path p;
  p.move({minX, minY});
  p.quadCurve({minX + t, minY + t}, {minX + t, minY});
  p.line({minX + t, maxY - b});
  p.quadCurve({minX + t + b, maxY}, {minX + t, maxY});
  p.line({maxX - t - b, maxY});
  p.quadCurve({maxX - t, maxY - b}, {maxX - t, maxY});
  p.line({maxX - t, minY + t});
  p.quadCurve({maxX, minY}, {maxX - t, minY});
  return p;
}

Path NotchOutlineShape::path(const Rect& r) const {
  Path p = notchOutlinePath(r, topCornerRadius, bottomCornerRadius);
  p.close();
  return p;
}

}  // namespace brimlet
