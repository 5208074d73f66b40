#pragma once

#include "core/OverlayMetrics.h"
#include "core/OverlayScreenProfile.h"
#include "ui/Shape.h"

namespace brimlet {

// The notch outline cut to the alive island: `aliveVisualWidth` wide, at most `topInsetHeight`
// high, hanging from the top of the given rectangle and shifted from its centre by
// `aliveInteractionOffsetX` (the island extends to the left). Both the island's mask and its
// hit area. Not animatable.
struct AliveIslandShape {
  OverlayScreenProfile profile;
  OverlayMetrics metrics;

  platform::ui::Path path(const platform::Rect& rect) const;
};

}  // namespace brimlet
