#pragma once

#include <vector>

#include "graphics/Color.h"
#include "ui/View.h"

namespace brimlet {

// The prompt composer's level meter: one capsule bar per level (0.08...1, oldest first),
// 2 points wide, max(4, 9 × level + 4) high and 2 apart, in the tint at 0.9. A changed level
// springs to its new height, each bar 0.012 s after the one before it, so a new set of levels
// ripples from the oldest bar to the newest. Main thread only.
struct InlineVoiceMeterView {
  std::vector<double> levels;
  platform::Color tint;

  platform::ui::View body() const;
};

}  // namespace brimlet
