#pragma once

#include "observation/Animation.h"

namespace platform::ui {

// A sample of an animation running from `from` to `to`, `t` seconds after it started.
struct AnimationSample {
  double value = 0;
  double velocity = 0;  // units per second
  bool finished = false;
};

// Pure sampling of the platform's animations:
// - springs integrate a unit mass with stiffness (2π/response)² and damping
//   4π·dampingFraction/response, starting with `initialVelocity`; settled (and exactly at
//   `to`) once the oscillation has decayed below 1/2000 of its start;
// - ease-in-out, ease-in, ease-out and linear follow the cubic timing curves (0.42, 0, 0.58, 1),
//   (0.42, 0, 1, 1), (0, 0, 0.58, 1) and (0, 0, 1, 1) over `duration`;
// - a delay holds `from`; repeat-forever restarts (or, with auto-reverse, swings back) without
//   end, each leg one duration (a spring's leg is its settling time).
AnimationSample sampleAnimation(const Animation& animation, double t, double from, double to,
                                double initialVelocity = 0);

// Seconds until a spring with these parameters settles; the duration of timing curves.
double settlingTime(const Animation& animation);

}  // namespace platform::ui
