#include "services/DragDetector.h"

#include "appkit/Pointer.h"
#include "core/OverlayState.h"
#include "pasteboard/Pasteboard.h"
#include "runloop/Check.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

constexpr double kRegionGrowth = 20;

void checkMainThread() {
  PLATFORM_CHECK(platform::RunLoop::main().isMainThread());
}

void remove(std::optional<platform::EventMonitor>& monitor) {
  if (!monitor) return;
  platform::removeMonitor(*monitor);
  monitor.reset();
}

}  // namespace

DragDetector::DragDetector(OverlayState& state, std::function<platform::Rect()> notchRegionProvider)
    : state_(state), notchRegionProvider_(std::move(notchRegionProvider)) {}

DragDetector::~DragDetector() {
  stop();
}

void DragDetector::start() {
  checkMainThread();
  // Each monitor is guarded on its own, so one refused earlier is retried without installing
  // the others a second time.
  if (!mouseDownMonitor_)
    mouseDownMonitor_ =
        installMonitor(platform::kEventMaskLeftMouseDown, &DragDetector::handleMouseDown);
  if (!mouseDraggedMonitor_)
    mouseDraggedMonitor_ =
        installMonitor(platform::kEventMaskLeftMouseDragged, &DragDetector::handleMouseDragged);
  if (!mouseUpMonitor_)
    mouseUpMonitor_ = installMonitor(platform::kEventMaskLeftMouseUp, &DragDetector::handleMouseUp);
}

void DragDetector::stop() {
  checkMainThread();
  remove(mouseDownMonitor_);
  remove(mouseDraggedMonitor_);
  remove(mouseUpMonitor_);
}

std::optional<platform::EventMonitor> DragDetector::installMonitor(platform::EventMask mask,
                                                                   Step step) {
  return platform::addGlobalMonitorForEvents(
      mask, [weak = weakFactory_.weak(), step](const platform::Event&) {
        platform::RunLoop::main().post([weak, step] {
          if (auto* self = weak.get()) (self->*step)();
        });
      });
}

void DragDetector::handleMouseDown() {
  if (platform::Pasteboard::drag().types().empty()) return;
  isDragActive_ = true;
  hasEnteredNotch_ = false;
}

void DragDetector::handleMouseDragged() {
  if (!isDragActive_) return;
  const platform::Point pointer = platform::mouseLocation();
  const platform::Rect area = notchRegionProvider_().insetBy(-kRegionGrowth, -kRegionGrowth);
  if (!area.contains(pointer) || hasEnteredNotch_) return;
  // Spent before the phase test: a drag that enters while the overlay is not alive does not
  // open the shelf later in the same drag.
  hasEnteredNotch_ = true;
  if (state_.phase() != OverlayPhase::alive) return;
  state_.isShelfActive = true;
  state_.expand();
}

void DragDetector::handleMouseUp() {
  isDragActive_ = false;
  hasEnteredNotch_ = false;
}

}  // namespace brimlet
