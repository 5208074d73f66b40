#pragma once

#include "ui/Shape.h"

namespace brimlet {

// The black notch's outline: the top edge spans the full width, the body hangs between
// x = minX + t and x = maxX − t, so each top corner flares outward by t like the screen's own
// notch, and the bottom corners are rounded by b. Both radii are limited to half the width and
// half the height. Animatable: a change of radii between phases morphs smoothly.
struct NotchShape {
  double topCornerRadius = 0;
  double bottomCornerRadius = 0;

  platform::ui::Path path(const platform::Rect& rect) const;
  platform::ui::AnimatableData animatableData() const {
    return {topCornerRadius, bottomCornerRadius};
  }
  void setAnimatableData(const platform::ui::AnimatableData& data);
};

}  // namespace brimlet
