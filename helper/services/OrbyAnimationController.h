#pragma once

#include "core/OverlayState.h"

namespace brimlet {

// Orby's animation driver: blinking, breathing, gaze, moods and the music sway. Main thread only.
class OrbyAnimationController {
 public:
  explicit OrbyAnimationController(OverlayState& state) : state_(state) {}
  void start() {}
  void stop() {}

 private:
  [[maybe_unused]] OverlayState& state_;
};

}  // namespace brimlet
