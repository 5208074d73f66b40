#pragma once

#include <functional>
#include <optional>

#include "appkit/EventMonitor.h"
#include "graphics/Geometry.h"
#include "runloop/WeakFactory.h"

namespace brimlet {

class OverlayState;

// Opens the shelf for a drag that carries data toward the notch. A left-button press while the
// drag pasteboard holds data arms the drag; the first drag event whose pointer lies inside the
// notch region grown by 20 points (left and bottom edges inside, right and top outside) spends
// it and, while the overlay is alive, switches the shelf on and expands the overlay; the release
// disarms it. So one press-drag-release opens the shelf at most once. The drag starts in
// another application, so the detector watches the desktop through global monitors.
//
//   DragDetector detector(state, [weak] { return notchRegion(weak); });
//   detector.start();  // on every "activate"; installs nothing twice
//
// The region provider is called anew on every drag event tested, in global screen coordinates.
// Threading: main thread only; each monitor handler hops to a main-thread task.
class DragDetector {
 public:
  DragDetector(OverlayState& state, std::function<platform::Rect()> notchRegionProvider);
  ~DragDetector();
  DragDetector(const DragDetector&) = delete;
  DragDetector& operator=(const DragDetector&) = delete;

  // Installs each of the three monitors that is not already held; one the platform refuses
  // stays absent until a later start().
  void start();
  // Removes the monitors; the drag flags keep their values.
  void stop();

 private:
  using Step = void (DragDetector::*)();
  std::optional<platform::EventMonitor> installMonitor(platform::EventMask mask, Step step);
  void handleMouseDown();
  void handleMouseDragged();
  void handleMouseUp();

  OverlayState& state_;
  std::function<platform::Rect()> notchRegionProvider_;
  std::optional<platform::EventMonitor> mouseDownMonitor_;
  std::optional<platform::EventMonitor> mouseDraggedMonitor_;
  std::optional<platform::EventMonitor> mouseUpMonitor_;
  bool isDragActive_ = false;     // a press with drag data is in progress
  bool hasEnteredNotch_ = false;  // the current drag has already entered the area

  platform::WeakFactory<DragDetector> weakFactory_{this};
};

}  // namespace brimlet
