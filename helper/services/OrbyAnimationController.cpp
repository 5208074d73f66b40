#include "services/OrbyAnimationController.h"

#include <string>

#include "core/OverlayState.h"
#include "foundation/Date.h"
#include "io/DiagnosticLog.h"
#include "runloop/Check.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

const platform::DiagnosticLog log("[OrbyAnim] ");

void checkMainThread() {
  PLATFORM_CHECK(platform::RunLoop::main().isMainThread());
}

}  // namespace

OrbyAnimationController::OrbyAnimationController(OverlayState& state) : state_(state) {}

OrbyAnimationController::~OrbyAnimationController() {
  removeEverything();
}

void OrbyAnimationController::start() {
  checkMainThread();
  log("start() phase=" + std::string(rawValue(state_.phase())));
  // Set before the watches and observers start, because baselineMood() measures idle time from it;
  // at its initial 0 the persona would count as long idle.
  lastInteractionTime_ = now();
  startMouseTracking();
  startKeyboardTracking();
  scheduleNextBlink();
  startBreathCycle();
  startAmbientMotion();
  startSleepyWatch();
  startAudioPulseDecay();
  startMusicVibeObserver();
  // Each delivers the current value at once, so every rule runs here with today's values.
  observePhaseChanges();
  observeTaskChanges();
  observeAudioLevels();
  log("start() done — all systems active");
}

void OrbyAnimationController::stop() {
  checkMainThread();
  log("stop()");
  removeEverything();
}

// Absent monitors and timers are skipped and removed ones are emptied, so a later call cannot
// remove the same monitor twice.
void OrbyAnimationController::removeEverything() {
  for (auto* monitor : {&mouseMonitor_, &keyboardMonitor_}) {
    if (*monitor) platform::removeMonitor(**monitor);
    monitor->reset();
  }
  for (auto* timer : {&blinkTimer_, &breathTimer_, &ambientMotionTimer_, &moodResetTimer_,
                      &sleepyTimer_, &audioPulseDecayTimer_, &musicVibeTimer_})
    invalidate(*timer);
  for (auto* subscription : {&musicVibeCancellable_, &nowPlayingPresenceCancellable_,
                             &phaseCancellable_, &taskCancellable_, &levelCancellable_})
    subscription->cancel();
}

std::optional<platform::EventMonitor> OrbyAnimationController::installMonitor(
    platform::EventMask mask, Step step) {
  return platform::addGlobalMonitorForEvents(
      mask, [weak = weakFactory_.weak(), step](const platform::Event&) {
        // The weak pointer is resolved inside the posted task, since the controller may go between
        // the event and the task. A step already posted when its monitor is removed still runs if
        // the controller is alive.
        platform::RunLoop::main().post([weak, step] {
          if (auto* self = weak.get()) (self->*step)();
        });
      });
}

// Repeats until the returned timer is invalidated, so the caller has to keep it.
platform::Timer OrbyAnimationController::scheduleTick(double interval, Step tick) {
  return platform::RunLoop::main().scheduleTimer(platform::seconds(interval), true,
                                                 platform::RunLoopModes::common(),
                                                 [weak = weakFactory_.weak(), tick] {
                                                   platform::RunLoop::main().post([weak, tick] {
                                                     if (auto* self = weak.get()) (self->*tick)();
                                                   });
                                                 });
}

void OrbyAnimationController::invalidate(std::optional<platform::Timer>& timer) {
  if (timer) timer->invalidate();
  timer.reset();
}

double OrbyAnimationController::now() const {
  return platform::Date::now().sinceReferenceDate;
}

// The order sets the priority: with a task running, 60 s without interaction still gives focused.
// Without tasks, exactly 30 s is still calm.
OrbyMood OrbyAnimationController::baselineMood() const {
  if (state_.hasRunningTasks()) return OrbyMood::focused;
  if (now() - lastInteractionTime_ > kSleepyAfterSeconds) return OrbyMood::sleepy;
  return OrbyMood::calm;
}

// The pending reset is dropped first, even when the new mood has none of its own; otherwise the
// timer of an earlier timed mood would overwrite this one.
void OrbyAnimationController::setMood(OrbyMood mood, std::optional<double> resetAfter) {
  invalidate(moodResetTimer_);
  state_.orbyMood = mood;
  if (!resetAfter) return;
  // Default mode only: a timed mood outlasts a drag or a menu that the run loop tracks.
  moodResetTimer_ = platform::RunLoop::main().scheduleTimer(
      platform::seconds(*resetAfter), false, platform::RunLoopMode::defaultMode,
      [weak = weakFactory_.weak()] {
        // The baseline is worked out when the timer fires, so tasks that ended or interaction that
        // came meanwhile count.
        if (auto* self = weak.get()) self->state_.orbyMood = self->baselineMood();
      });
}

}  // namespace brimlet
