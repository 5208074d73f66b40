#pragma once

#include <cmath>

namespace brimlet {

// Overlay sizes are whole points: halves go away from zero (38.5 gives 39, -15.5 gives -16).
// Adding the largest double below one half before truncating keeps 0.49999999999999994 at 0,
// where adding 0.5 would round it up.
inline double overlayRound(double x) {
  return std::trunc(x + std::copysign(0.49999999999999994, x));
}

// `lo` when x is not greater than lo (so a NaN gives the lower bound), else at most `hi`.
inline double overlayClamp(double x, double lo, double hi) {
  if (!(x > lo)) return lo;
  return x < hi ? x : hi;
}

}  // namespace brimlet
