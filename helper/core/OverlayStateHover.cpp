#include "core/OverlaySprings.h"
#include "core/OverlayState.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

constexpr double kHoverExpandDelay = 0.35;
constexpr double kHoverCollapseDelay = 0.3;
constexpr double kComposerClosedCollapseDelay = 0.18;

void cancel(std::optional<platform::Timer>& timer) {
  if (!timer) return;
  timer->invalidate();
  timer.reset();
}

}  // namespace

platform::Timer OverlayState::scheduleHoverTimer(double delay, void (OverlayState::*step)()) {
  auto& loop = platform::RunLoop::main();
  // Default mode only: the timer waits while the loop tracks a drag. The step runs as its own
  // main-queue task, so it sees whatever changed between the firing and the task.
  return loop.scheduleTimer(
      platform::seconds(delay), false, platform::RunLoopMode::defaultMode,
      [&loop, weak = weakFactory_.weak(), step] {
        loop.post(platform::weakBind(weak, [step](OverlayState& self) { (self.*step)(); }));
      });
}

void OverlayState::handleHover(bool hovering) {
  isHovering_ = hovering;
  if (!hovering) {
    cancel(hoverExpandTimer_);
    if (phase() == OverlayPhase::expanded && !isInlineComposerActive_)
      scheduleHoverCollapse(kHoverCollapseDelay);
    return;
  }
  cancel(hoverCollapseTimer_);
  if (phase() != OverlayPhase::alive) return;
  // Every report restarts the delay, so only a resting pointer expands the island.
  cancel(hoverExpandTimer_);
  hoverExpandTimer_ = scheduleHoverTimer(kHoverExpandDelay, &OverlayState::expand);
}

void OverlayState::scheduleHoverCollapse(double delay) {
  cancel(hoverCollapseTimer_);
  hoverCollapseTimer_ = scheduleHoverTimer(delay, &OverlayState::collapseIfComposerClosed);
}

void OverlayState::collapseIfComposerClosed() {
  if (isInlineComposerActive_) return;
  collapseFromExpanded();
}

void OverlayState::setInlineComposerActive(bool active) {
  isInlineComposerActive_ = active;
  if (active) {
    cancel(hoverCollapseTimer_);  // an open composer holds the panel open
    return;
  }
  if (isHovering_) return;
  if (phase() == OverlayPhase::expanded) scheduleHoverCollapse(kComposerClosedCollapseDelay);
}

void OverlayState::expand() {
  if (phase() != OverlayPhase::alive) return;
  moveToPhase(OverlayPhase::expanded, springs::expand);
}

void OverlayState::collapseFromExpanded() {
  if (phase() != OverlayPhase::expanded) return;
  // The draft, the voice state and the timers stay as they are.
  isInlineComposerActive_ = false;
  moveToPhase(OverlayPhase::alive, springs::toAlive);
}

}  // namespace brimlet
