// The panel's pointer input: click-through, hover, key focus, clicks and scroll gestures.
#include <algorithm>
#include <cmath>

#include "appkit/Application.h"
#include "appkit/Pointer.h"
#include "appkit/WindowHostingView.h"
#include "runloop/MainTask.h"
#include "runloop/RunLoop.h"
#include "views/NotchBody.h"
#include "views/NotchOverlayPanel.h"

namespace brimlet {
namespace {

using platform::EventType;
using platform::Rect;

constexpr platform::EventMask kMouseEvents =
    platform::kEventMaskLeftMouseDown | platform::kEventMaskLeftMouseUp |
    platform::kEventMaskMouseMoved | platform::kEventMaskLeftMouseDragged;  // 0x66

bool isClosedPhaseWithSmallMargin(OverlayPhase phase) {
  return phase == OverlayPhase::idle || phase == OverlayPhase::alive ||
         phase == OverlayPhase::compact;
}

}  // namespace

void NotchOverlayPanel::evaluatePointerLocationLater(
    const platform::WeakPtr<NotchOverlayPanel>& panel) {
  platform::spawnMainTask([panel]() -> platform::Task {
    if (auto* self = panel.get()) self->evaluatePointerLocation();
    co_return;
  });
}

void NotchOverlayPanel::startMouseMonitoring() {
  if (globalMouseMonitor_ || localMouseMonitor_) return;
  globalMouseMonitor_ = platform::addGlobalMonitorForEvents(
      kMouseEvents,
      [weak = weakFactory_.weak()](const platform::Event&) { evaluatePointerLocationLater(weak); });
  localMouseMonitor_ = platform::addLocalMonitorForEvents(
      kMouseEvents, [weak = weakFactory_.weak()](const platform::Event& event) {
        evaluatePointerLocationLater(weak);
        return std::optional<platform::Event>(event);  // nothing is swallowed
      });
}

void NotchOverlayPanel::startScrollMonitoring() {
  if (scrollMonitor_) return;
  // Only scrolls that go to other applications count: the panel's own are not seen.
  scrollMonitor_ = platform::addGlobalMonitorForEvents(
      platform::kEventMaskScrollWheel, [weak = weakFactory_.weak()](const platform::Event& event) {
        platform::spawnMainTask([weak, event]() -> platform::Task {
          if (auto* self = weak.get()) self->handleScroll(event);
          co_return;
        });
      });
}

// The model's fixed size for the phase can be smaller than the content the open phases lay
// out (the expanded panel with music, calendar, shelf and tasks is taller): the pointer over
// what is drawn must never count as outside, nor a click on it fall through.
platform::Size NotchOverlayPanel::clickableSize() const {
  platform::Size size = overlayState_.interactionSize();
  if (size.width <= 0 || size.height <= 0 || !isOpenPhase(overlayState_.phase())) return size;
  const platform::ui::ViewInfo body = host_->hostingView().find(kNotchBodyName);
  if (!body.exists) return size;
  return {std::max(size.width, body.size.width), std::max(size.height, body.size.height)};
}

Rect NotchOverlayPanel::interactiveRectInHost() const {
  const platform::Size size = clickableSize();
  if (size.width <= 0 || size.height <= 0) return Rect();
  const Rect bounds = host_->bounds();
  const double width = std::min(size.width, bounds.width());
  const double height = std::min(size.height, bounds.height());
  const double x = (bounds.width() - width) * 0.5 + overlayState_.interactionOffsetX();
  const double y = host_->isFlipped() ? 0 : bounds.height() - height;
  const double minX = std::floor(x), minY = std::floor(y);
  return Rect(minX, minY, std::ceil(x + width) - minX, std::ceil(y + height) - minY);
}

Rect NotchOverlayPanel::interactiveRectOnScreen(double inset) const {
  const Rect inHost = interactiveRectInHost();
  if (inHost.isEmpty()) return Rect();
  return convertRectToScreen(host_->convertRectToWindow(inHost.insetBy(-inset, -inset)));
}

void NotchOverlayPanel::evaluatePointerLocation() {
  if (!isVisible()) {
    setIgnoresMouseEvents(true);
    return;
  }
  const OverlayPhase phase = overlayState_.phase();
  const double inset = isClosedPhaseWithSmallMargin(phase) ? 6 : 10;
  const bool inside = interactiveRectOnScreen(inset).contains(platform::mouseLocation());
  // While the shelf is on in expanded, the whole panel takes the pointer, so that a drag can
  // be dropped anywhere on it.
  const bool capture = inside || (overlayState_.isShelfActive() && phase == OverlayPhase::expanded);
  if (ignoresMouseEvents() != !capture) setIgnoresMouseEvents(!capture);
  if (capture && isOpenPhase(phase) && !isKeyWindow()) makeKeyWindow();
  overlayState_.handleHover(inside);
}

void NotchOverlayPanel::sendEvent(const platform::Event& event) {
  if (event.type == EventType::leftMouseDown || event.type == EventType::leftMouseUp) {
    const platform::Point click = convertPointToScreen(event.locationInWindow);
    if (interactiveRectOnScreen(0).contains(click)) {
      auto& application = platform::Application::shared();
      if (!application.isActive()) application.activate(/*ignoringOtherApps=*/true);
      if (isOpenPhase(overlayState_.phase()) && !isKeyWindow()) makeKeyAndOrderFront();
      if (firstResponder() != host_) makeFirstResponder(host_);
    }
  }
  Panel::sendEvent(event);
}

void NotchOverlayPanel::handleScroll(const platform::Event& event) {
  if (!isVisible()) return;
  if (!interactiveRectOnScreen(30).contains(platform::mouseLocation())) {
    scrollAccumulator_ = 0;
    return;
  }
  // A delta that is no number would poison the sum for good.
  if (!std::isfinite(event.scrollingDeltaY)) return;
  scrollAccumulator_ += event.scrollingDeltaY;
  scrollResetTimer_.invalidate();
  scrollResetTimer_ = platform::RunLoop::main().scheduleTimer(
      platform::seconds(0.3), /*repeats=*/false, platform::RunLoopMode::defaultMode,
      [weak = weakFactory_.weak()] {
        platform::spawnMainTask([weak]() -> platform::Task {
          if (auto* self = weak.get()) self->scrollAccumulator_ = 0;
          co_return;
        });
      });
  const OverlayPhase phase = overlayState_.phase();
  if (scrollAccumulator_ > 15) {
    if (phase != OverlayPhase::alive) return;
    scrollAccumulator_ = 0;
    overlayState_.expand();
  } else if (scrollAccumulator_ < -15 && phase == OverlayPhase::expanded) {
    // Not while the composer's microphone records: it would go on with no composer on screen.
    // An open composer with nothing capturing loses nothing by collapsing.
    if (overlayState_.isAskOrbyVoiceRecording()) return;
    scrollAccumulator_ = 0;
    overlayState_.collapseFromExpanded();
  }
}

}  // namespace brimlet
