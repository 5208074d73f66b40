#pragma once

#include "ui/View.h"

namespace brimlet {

// A glowing stretch of any outline: between the fractions `visibleStretch()` of the path's
// length, stroked three times with `fill` (a core of half `lineWidth`, then two full-width
// copies blurred by `blurRadius` and by half of it), with round caps. `progress` is the head's
// position and animates, so every frame of an animation of it moves head and tail. Main
// thread only.
struct GlowingSnake {
  double progress = 0;  // 0...1
  double delay = 0;     // how far the tail lags, as a fraction of the path
  platform::ui::Paint fill;
  double lineWidth = 0;
  double blurRadius = 0;
  platform::ui::Shape shape;

  // Where the stretch starts and ends along the path. The tail trails the head by `delay`;
  // once the head is within `delay` of the end the tail runs at twice its speed, so both meet
  // at the end.
  struct Stretch {
    double start = 0;  // below 0 means the path's start
    double end = 0;
  };
  Stretch visibleStretch() const;

  platform::ui::View body() const;
  platform::ui::AnimatableData animatableData() const { return {progress}; }
  void setAnimatableData(const platform::ui::AnimatableData& data);
};

}  // namespace brimlet
