/*
 * Chooses the persona's mood from overlay phases, running tasks and idle time. Subscriptions to
 * the phase and the task list pass new values to rules that set a mood, some for a limited time,
 * while a repeating tick puts an idle persona to sleep or wakes it. A phase change also stamps the
 * shared interaction time from which the tick measures idleness. Callbacks and delayed tasks hold
 * the controller weakly and do nothing once it is gone.
 */
#include <algorithm>
#include <functional>

#include "core/OverlayState.h"
#include "services/OrbyAnimationController.h"

namespace brimlet {
namespace {

constexpr double kResultExcitedSeconds = 1.5;
constexpr double kResultHappyDelay = 1.5;
constexpr double kResultHappySeconds = 1.5;
constexpr double kErrorAlertSeconds = 2.5;
constexpr double kSleepyWatchInterval = 5;
constexpr double kWakeWithinSeconds = 3;
constexpr double kWakeUpSeconds = 1.0;

bool anyRunning(const std::vector<TaskSummary>& tasks) {
  return std::any_of(tasks.begin(), tasks.end(), std::mem_fn(&TaskSummary::isRunning));
}

}  // namespace

void OrbyAnimationController::observePhaseChanges() {
  phaseCancellable_ =
      state_.phase.publisher().sink([weak = weakFactory_.weak()](const OverlayPhase& phase) {
        if (auto* self = weak.get()) self->applyPhaseRule(phase);
      });
}

void OrbyAnimationController::observeTaskChanges() {
  taskCancellable_ = state_.taskSummaries.publisher().sink(
      [weak = weakFactory_.weak()](const std::vector<TaskSummary>& tasks) {
        if (auto* self = weak.get()) self->applyTaskRule(tasks);
      });
}

// `phase` is the phase being entered; the model still holds the one before it.
void OrbyAnimationController::applyPhaseRule(OverlayPhase phase) {
  lastInteractionTime_ = now();
  switch (phase) {
    // These phases keep whatever mood is current; the interaction time above is stamped all the
    // same.
    case OverlayPhase::hidden:
    case OverlayPhase::idle:
    case OverlayPhase::compact:
    case OverlayPhase::info:
      return;
    case OverlayPhase::alive:
      // A sleeper stays asleep here, but the stamp above is fresh, so a sleepy tick within the
      // next 3 s wakes it with excitement.
      if (state_.orbyMood() != OrbyMood::sleepy) setMood(OrbyMood::calm);
      return;
    case OverlayPhase::recording:
      setMood(OrbyMood::listening);
      return;
    case OverlayPhase::processing:
      setMood(OrbyMood::thinking);
      return;
    case OverlayPhase::success:
    case OverlayPhase::clipboard:
      // Excited, then happy once the excitement is over, then the baseline.
      setMood(OrbyMood::excited, kResultExcitedSeconds);
      // The delay runs from now, not from the end of the excitement, so it has to match that
      // duration: excited from 0 to 1.5 s, happy from 1.5 to 3.0.
      scheduleDelayedMood(OrbyMood::happy, kResultHappyDelay, kResultHappySeconds);
      return;
    case OverlayPhase::error:
      setMood(OrbyMood::alert, kErrorAlertSeconds);
      return;
    case OverlayPhase::expanded:
      setMood(OrbyMood::curious);
      return;
  }
}

void OrbyAnimationController::applyTaskRule(const std::vector<TaskSummary>& tasks) {
  const OverlayPhase phase = state_.phase();
  if (phase != OverlayPhase::alive && phase != OverlayPhase::expanded) return;
  const OrbyMood mood = state_.orbyMood();
  if (anyRunning(tasks)) {
    // Focus replaces just the two resting moods; others, such as curious, are left alone.
    if (mood == OrbyMood::calm || mood == OrbyMood::sleepy) setMood(OrbyMood::focused);
  } else if (mood == OrbyMood::focused) {
    setMood(OrbyMood::calm);
  }
}

void OrbyAnimationController::startSleepyWatch() {
  invalidate(sleepyTimer_);
  sleepyTimer_ = scheduleTick(kSleepyWatchInterval, &OrbyAnimationController::sleepyTick);
}

void OrbyAnimationController::sleepyTick() {
  if (state_.phase() != OverlayPhase::alive) return;
  const double idle = now() - lastInteractionTime_;
  const OrbyMood mood = state_.orbyMood();
  if (idle > kSleepyAfterSeconds && mood != OrbyMood::sleepy && !state_.hasRunningTasks()) {
    setMood(OrbyMood::sleepy);
  } else if (idle < kWakeWithinSeconds && mood == OrbyMood::sleepy) {
    // Pointer and key handlers wake a sleeper themselves; this catches other interactions, such as
    // a phase change less than 3 s ago.
    setMood(OrbyMood::excited, kWakeUpSeconds);
  }
}

void OrbyAnimationController::scheduleDelayedMood(OrbyMood mood, double delay, double thenReset) {
  platform::spawnMainTask([weak = weakFactory_.weak(), mood, delay, thenReset] {
    return applyMoodLater(weak, mood, delay, thenReset);
  });
}

platform::Task OrbyAnimationController::applyMoodLater(Weak weak, OrbyMood mood, double delay,
                                                       double thenReset) {
  co_await platform::sleepFor(platform::seconds(delay));
  auto* self = weak.get();
  if (self && self->state_.isOrbyAlive()) self->setMood(mood, thenReset);
}

}  // namespace brimlet
