/*
 * Runs the persona's periodic movements: blinking, breathing, the audio pulse and the sway to
 * music. Blinks form a chain in which a one-shot timer starts a coroutine that sets the next timer
 * when it is done; the others use repeating ticks that write into the overlay state. The pulse
 * follows the levels during recording and fades outside it, the phase deciding which side writes.
 * The music timer is started and stopped by two subscriptions that share one decision.
 */
#include <algorithm>
#include <cmath>

#include "core/OverlayState.h"
#include "random/RandomSource.h"
#include "runloop/RunLoop.h"
#include "services/OrbyAnimationController.h"

namespace brimlet {
namespace {

constexpr double kEyeClosed = 0.06;
constexpr double kEyeOpen = 1.0;
constexpr double kDoubleBlinkChance = 0.2;
constexpr double kBreathInterval = 1.8;
constexpr double kPulseDecayInterval = 0.08;
constexpr double kPulseDecayFactor = 0.85;
constexpr double kPulseFloor = 0.01;
constexpr double kMusicVibeInterval = 0.42;

struct DelayRange {
  double low;
  double high;
};

// Sleepy eyes blink more often, and so do excited ones.
DelayRange blinkDelayRange(OrbyMood mood) {
  switch (mood) {
    case OrbyMood::sleepy:
      return {1.5, 3.0};
    case OrbyMood::excited:
      return {1.8, 3.5};
    default:
      return {2.5, 5.5};
  }
}

}  // namespace

// The delay comes from the mood at this moment. The timer fires once, so the chain goes on because
// performBlink calls back here.
void OrbyAnimationController::scheduleNextBlink() {
  invalidate(blinkTimer_);
  const DelayRange range = blinkDelayRange(state_.orbyMood());
  const double delay = platform::randomSource().uniform(range.low, range.high);
  blinkTimer_ = platform::RunLoop::main().scheduleTimer(
      platform::seconds(delay), false, platform::RunLoopModes::common(),
      [weak = weakFactory_.weak()] {
        platform::spawnMainTask([weak] { return performBlink(weak); });
      });
}

platform::Task OrbyAnimationController::performBlink(Weak weak) {
  auto* self = weak.get();
  if (!self) co_return;
  if (!self->state_.isOrbyAlive()) {
    // Without this the chain would end at the first blink due while the persona is not alive.
    self->scheduleNextBlink();
    co_return;
  }
  // A sleep cut short goes on with the sequence all the same.
  self->state_.orbyBlinkProgress = kEyeClosed;
  co_await platform::sleepFor(platform::milliseconds(90));
  // The controller may have been destroyed during a sleep, so the pointer is fetched again after
  // each one.
  if (!(self = weak.get())) co_return;
  self->state_.orbyBlinkProgress = kEyeOpen;
  // A double blink closes at 0, opens at 90, closes at 240 and opens at 320 ms, give or take timer
  // delay.
  if (self->consecutiveBlinks_ == 0 &&
      platform::randomSource().uniform(0, 1) < kDoubleBlinkChance) {
    self->consecutiveBlinks_ += 1;
    co_await platform::sleepFor(platform::milliseconds(150));
    if (!(self = weak.get())) co_return;
    self->state_.orbyBlinkProgress = kEyeClosed;
    co_await platform::sleepFor(platform::milliseconds(80));
    if (!(self = weak.get())) co_return;
    self->state_.orbyBlinkProgress = kEyeOpen;
  }
  self->consecutiveBlinks_ = 0;
  self->scheduleNextBlink();
}

void OrbyAnimationController::startBreathCycle() {
  invalidate(breathTimer_);
  // The first effective tick flips this to -1 and sets the phase to 1.0, the second brings back
  // 0.0: a full breath takes two ticks, 3.6 s.
  breathDirection_ = 1;
  state_.orbyBreathPhase = 0;
  breathTimer_ = scheduleTick(kBreathInterval, &OrbyAnimationController::breathTick);
}

void OrbyAnimationController::breathTick() {
  if (!state_.isOrbyAlive()) return;
  breathDirection_ = -breathDirection_;
  state_.orbyBreathPhase = breathDirection_ < 0 ? 1.0 : 0.0;
}

void OrbyAnimationController::startAudioPulseDecay() {
  invalidate(audioPulseDecayTimer_);
  audioPulseDecayTimer_ =
      scheduleTick(kPulseDecayInterval, &OrbyAnimationController::audioPulseDecayTick);
}

void OrbyAnimationController::observeAudioLevels() {
  levelCancellable_ = state_.levelHistory.publisher().sink(
      [weak = weakFactory_.weak()](const std::vector<double>& history) {
        auto* self = weak.get();
        if (!self || self->state_.phase() != OverlayPhase::recording) return;
        const auto loudest = std::max_element(history.begin(), history.end());
        // An empty history has no maximum to read and counts as silence.
        self->state_.orbyAudioPulse = loudest == history.end() ? 0.0 : *loudest;
      });
}

void OrbyAnimationController::audioPulseDecayTick() {
  if (state_.phase() == OverlayPhase::recording) return;
  const double pulse = state_.orbyAudioPulse();
  if (pulse <= kPulseFloor) return;
  const double decayed = pulse * kPulseDecayFactor;
  // Multiplying alone would only creep toward zero; the floor ends it. From 1.0 the pulse is about
  // 0.0106 after 28 ticks and becomes 0 on the 29th, some 2.3 s in, after which the check above
  // stops further writes.
  state_.orbyAudioPulse = decayed < kPulseFloor ? 0.0 : decayed;
}

void OrbyAnimationController::startMusicVibeObserver() {
  const auto weak = weakFactory_.weak();
  musicVibeCancellable_ =
      state_.nowPlayingIsPlaying.publisher().removeDuplicates().sink([weak](bool isPlaying) {
        if (auto* self = weak.get()) self->updateMusicVibe(isPlaying, self->state_.hasNowPlaying());
      });
  nowPlayingPresenceCancellable_ =
      state_.hasNowPlaying.publisher().removeDuplicates().sink([weak](bool hasNowPlaying) {
        if (auto* self = weak.get())
          self->updateMusicVibe(self->state_.nowPlayingIsPlaying(), hasNowPlaying);
      });
}

// Called with the value being stored, which the model does not hold yet, and the other flag as
// the model holds it.
void OrbyAnimationController::updateMusicVibe(bool isPlaying, bool hasNowPlaying) {
  if (!isPlaying || !hasNowPlaying) {
    stopMusicVibeTimer();
    return;
  }
  // A timer already running keeps its step, so the sway does not jump back to the start.
  if (musicVibeTimer_) return;
  musicVibeStep_ = 0;
  startMusicVibeTimer();
}

void OrbyAnimationController::startMusicVibeTimer() {
  musicVibeTimer_ = scheduleTick(kMusicVibeInterval, &OrbyAnimationController::musicVibeTick);
}

void OrbyAnimationController::stopMusicVibeTimer() {
  invalidate(musicVibeTimer_);
  state_.musicSwayX = 0;
  state_.musicBounce = 0;
}

void OrbyAnimationController::musicVibeTick() {
  if (!state_.nowPlayingIsPlaying() || !state_.hasNowPlaying()) {
    stopMusicVibeTimer();
    return;
  }
  const double n = static_cast<double>(++musicVibeStep_);
  auto& random = platform::randomSource();
  const double u = random.uniform(-0.06, 0.06);
  const double w = random.uniform(-0.04, 0.04);
  // The first tick has n = 1, giving a sway near 0.23 and a bounce near 0.49 before the random
  // part. That part could push a small bounce below zero, hence the lower bound.
  state_.musicSwayX = 0.35 * std::sin(0.7 * n) + u;
  state_.musicBounce = std::max(0.0, 0.5 * std::abs(std::sin(1.4 * n)) + w);
}

}  // namespace brimlet
