#include "views/NotchShape.h"

#include "views/NotchOutlineShape.h"

namespace brimlet {

using platform::Rect;
using platform::ui::Path;

Path NotchShape::path(const Rect& r) const {
  Path p = notchOutlinePath(r, topCornerRadius, bottomCornerRadius);
  // The last line closes the outline; there is no close step.
  p.line(r.origin);
  return p;
}

void NotchShape::setAnimatableData(const platform::ui::AnimatableData& data) {
  if (data.size() < 2) return;
  topCornerRadius = data[0];
  bottomCornerRadius = data[1];
}

}  // namespace brimlet
