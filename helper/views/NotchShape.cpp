#include "views/NotchShape.h"

#include <algorithm>

namespace brimlet {

using platform::Rect;
using platform::ui::Path;

Path NotchShape::path(const Rect& r) const {
  const double t = std::min({topCornerRadius, r.width() / 2, r.height() / 2});
  const double b = std::min({bottomCornerRadius, r.width() / 2, r.height() / 2});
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
  // The last line closes the outline; there is no close step.
  p.line({minX, minY});
  return p;
}

void NotchShape::setAnimatableData(const platform::ui::AnimatableData& data) {
  if (data.size() < 2) return;
  topCornerRadius = data[0];
  bottomCornerRadius = data[1];
}

}  // namespace brimlet
