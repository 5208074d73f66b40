#pragma once

#include <functional>

#include "core/OverlayState.h"
#include "graphics/Geometry.h"

namespace brimlet {

// Opens the shelf when a drag with data first enters the alive island's area. Main thread only.
class DragDetector {
 public:
  DragDetector(OverlayState& state, std::function<platform::Rect()> notchRegionProvider)
      : state_(state), notchRegionProvider_(std::move(notchRegionProvider)) {}
  void start() {}
  void stop() {}

 private:
  [[maybe_unused]] OverlayState& state_;
  std::function<platform::Rect()> notchRegionProvider_;
};

}  // namespace brimlet
