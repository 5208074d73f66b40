/*
 * Moves the persona's eyes with the pointer, glances them at the keyboard on a key press and lets
 * them drift in quiet moments, changing the mood where input calls for it. The input handlers
 * stamp times in members shared with the ambient tick here and with the sleepy watch among the
 * moods. The ambient tick compares those stamps with the clock and holds back while input is
 * recent, so the drift does not fight the pointer.
 */
#include <algorithm>

#include "appkit/Pointer.h"
#include "appkit/Screen.h"
#include "core/OverlayState.h"
#include "random/RandomSource.h"
#include "services/OrbyAnimationController.h"
#include "services/OrbyGaze.h"

namespace brimlet {
namespace {

constexpr double kCuriousWithin = 160;  // points from the anchor
constexpr double kCalmBeyond = 200;     // between the two the mood keeps its value
constexpr double kWakeSeconds = 0.8;
constexpr double kKeyThrottleSeconds = 0.3;
constexpr double kKeyGlanceSeconds = 0.4;
constexpr platform::Point kKeyboardGlance{0, 0.72};
constexpr double kAmbientInterval = 1.4;
constexpr double kAmbientAfterInputSeconds = 0.9;
constexpr double kAmbientAfterNudgeSeconds = 0.8;

}  // namespace

void OrbyAnimationController::startMouseTracking() {
  if (mouseMonitor_) return;
  mouseMonitor_ =
      installMonitor(platform::kEventMaskMouseMoved | platform::kEventMaskLeftMouseDragged,
                     &OrbyAnimationController::handlePointerEvent);
}

void OrbyAnimationController::startKeyboardTracking() {
  if (keyboardMonitor_) return;
  keyboardMonitor_ =
      installMonitor(platform::kEventMaskKeyDown, &OrbyAnimationController::handleKeyDown);
}

void OrbyAnimationController::startAmbientMotion() {
  // Dropping the previous timer first keeps a repeated start from running two ticks side by side.
  invalidate(ambientMotionTimer_);
  ambientMotionTimer_ = scheduleTick(kAmbientInterval, &OrbyAnimationController::ambientMotionTick);
}

void OrbyAnimationController::handlePointerEvent() {
  if (!state_.isOrbyAlive()) return;
  const double t = now();
  lastPointerTime_ = t;
  lastInteractionTime_ = t;
  const auto gaze = gazeTowardPointer(platform::mouseLocation(), platform::screens());
  // The times above are stamped even when no screen holds the pointer; eyes and mood then stay as
  // they are.
  if (!gaze) return;
  state_.orbyEyeOffset = gaze->offset;

  const bool alive = state_.phase() == OverlayPhase::alive;
  const OrbyMood mood = state_.orbyMood();
  if (gaze->distance < kCuriousWithin && alive &&
      (mood == OrbyMood::calm || mood == OrbyMood::sleepy)) {
    setMood(OrbyMood::curious);
  } else if (gaze->distance >= kCalmBeyond && mood == OrbyMood::curious && alive) {
    setMood(baselineMood());
  }
  // Reads the mood afresh, as the branches above may have changed it; a far pointer wakes a
  // sleeper too.
  if (state_.orbyMood() == OrbyMood::sleepy) setMood(OrbyMood::excited, kWakeSeconds);
}

void OrbyAnimationController::handleKeyDown() {
  const double t = now();
  // Keys at 0, 0.2 and 0.4 s: the second is dropped and leaves the stamps alone, so the third is
  // measured from 0 and passes.
  if (!state_.isOrbyAlive() || t - lastKeyTime_ <= kKeyThrottleSeconds) return;
  lastKeyTime_ = t;
  lastInteractionTime_ = t;
  if (state_.orbyMood() == OrbyMood::sleepy) setMood(OrbyMood::excited, kWakeSeconds);
  state_.orbyEyeOffset = kKeyboardGlance;
  platform::spawnMainTask([weak = weakFactory_.weak()] { return glanceBackFromKeyboard(weak); });
}

platform::Task OrbyAnimationController::glanceBackFromKeyboard(Weak weak) {
  co_await platform::sleepFor(platform::seconds(kKeyGlanceSeconds));
  auto* self = weak.get();
  if (self && self->state_.isOrbyAlive()) self->lookAtPointer();
}

void OrbyAnimationController::lookAtPointer() {
  const auto gaze = gazeTowardPointer(platform::mouseLocation(), platform::screens());
  if (gaze) state_.orbyEyeOffset = gaze->offset;
}

void OrbyAnimationController::ambientMotionTick() {
  if (!state_.isOrbyAlive()) return;
  const double t = now();
  // With the last key at 10.0 s, a tick at 10.8 is skipped and the next, at 12.2, nudges the eyes.
  if (t - std::max(lastKeyTime_, lastPointerTime_) <= kAmbientAfterInputSeconds ||
      t - lastAmbientNudgeTime_ <= kAmbientAfterNudgeSeconds)
    return;
  lastAmbientNudgeTime_ = t;
  const platform::Point current = state_.orbyEyeOffset();
  auto& random = platform::randomSource();
  const double u = random.uniform(-0.18, 0.18);
  const double v = random.uniform(-0.10, 0.14);
  state_.orbyEyeOffset = driftedGaze(current, u, v);
}

}  // namespace brimlet
