/*
 * Places a rectangle at the top of the given one and lets `NotchShape` draw the outline in it, so
 * no corner geometry is worked out here.
 */
#include "views/AliveIslandShape.h"

#include <algorithm>

#include "views/NotchShape.h"

namespace brimlet {

platform::ui::Path AliveIslandShape::path(const platform::Rect& r) const {
  const double width = profile.aliveVisualWidth();
  // The smaller height wins: an inset of 32 in a rectangle 20 high gives 20.
  const double height = std::min(profile.topInsetHeight(), r.height());
  // With a centre at 100, a width of 60 and an offset of -10, the left edge is 100 - 30 - 10 = 60.
  const double left = r.midX() - width / 2 + profile.aliveInteractionOffsetX();
  return NotchShape{metrics.topCornerRadius, metrics.bottomCornerRadius}.path(
      platform::Rect(left, r.minY(), width, height));
}

}  // namespace brimlet
