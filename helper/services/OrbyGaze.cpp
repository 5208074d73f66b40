/*
 * Works out gaze offsets with pure arithmetic on the values passed in: one toward the pointer,
 * scaled to the size of its screen, and one for an idle drift.
 */
#include "services/OrbyGaze.h"

#include <algorithm>
#include <cmath>

namespace brimlet {

std::optional<OrbyGaze> gazeTowardPointer(platform::Point pointer,
                                          const std::vector<platform::Screen>& screens) {
  const auto screen = std::find_if(screens.begin(), screens.end(), [&](const platform::Screen& s) {
    return s.frame.contains(pointer);
  });
  if (screen == screens.end()) return std::nullopt;
  const platform::Rect& frame = screen->frame;
  const double menuBar = std::max(frame.maxY() - screen->visibleFrame.maxY(), 24.0);
  const double dx = pointer.x - frame.midX();
  const double dy = pointer.y - (frame.maxY() - 0.55 * menuBar);
  const double rangeX = std::max(0.24 * frame.width(), 180.0);
  const double rangeY = std::max(0.18 * frame.height(), 140.0);
  // Screen y grows upward while a positive offset looks down, hence the minus. On a
  // 1440-point-wide frame rangeX is 345.6, so a pointer 172.8 right of centre gives 0.5.
  return OrbyGaze{{std::clamp(dx / rangeX, -1.0, 1.0), std::clamp(-dy / rangeY, -1.0, 1.0)},
                  std::hypot(dx, dy)};
}

platform::Point driftedGaze(platform::Point current, double u, double v) {
  return {std::clamp(0.45 * current.x + u, -0.58, 0.58),
          std::clamp(0.3 * current.y + v, -0.24, 0.56)};
}

}  // namespace brimlet
