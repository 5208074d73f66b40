#pragma once

#include <vector>

#include "graphics/Color.h"
#include "observation/Animation.h"
#include "ui/View.h"

namespace brimlet {

// The bars of a level meter, as the overlay's two meters draw them.
struct LevelBarsStyle {
  double barWidth;
  double spacing;
  // A bar is max(minimumHeight, heightPerLevel × level + minimumHeight) high.
  double heightPerLevel;
  double minimumHeight;
  // A changed level springs to its new height, each bar `stagger` seconds after the one before.
  platform::Animation spring;
  double stagger;
};

// A vertically centred row of capsule bars, one per level, oldest first, in the tint at 0.9;
// each bar identified by its index. Main thread only.
platform::ui::View levelBars(const std::vector<double>& levels, platform::Color tint,
                             const LevelBarsStyle& style);

}  // namespace brimlet
