#pragma once

#include <vector>

#include "graphics/Color.h"
#include "ui/View.h"

namespace brimlet {

// The recording row's level meter: one capsule bar per level, oldest leftmost, 2.5 points
// wide and max(5, 13 × level + 5) high, 2.5 apart. A changed level springs to its new height,
// each bar 0.01 s after the one to its left, so a new level ripples from left to right.
// Main thread only.
struct WaveformView {
  std::vector<double> levels;
  platform::Color tint;

  platform::ui::View body() const;
};

}  // namespace brimlet
