#pragma once

#include <optional>
#include <vector>

#include "appkit/Screen.h"
#include "graphics/Geometry.h"

namespace brimlet {

// Where the persona looks when it follows the pointer.
struct OrbyGaze {
  // Each axis in −1...1; positive x looks right, positive y looks down.
  platform::Point offset;
  // From the persona's anchor below the menu bar to the pointer, in points.
  double distance = 0;
};

// The gaze toward `pointer` (global screen coordinates) from the anchor at the top centre of
// the first screen whose frame contains it; none when no screen does. Any thread.
std::optional<OrbyGaze> gazeTowardPointer(platform::Point pointer,
                                          const std::vector<platform::Screen>& screens);

// One idle drift of the gaze from `current`: most of the way back to the centre plus the random
// nudges u (−0.18...0.18) and v (−0.10...0.14), kept in the range where the eyes look natural.
platform::Point driftedGaze(platform::Point current, double u, double v);

}  // namespace brimlet
