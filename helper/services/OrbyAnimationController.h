#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "appkit/EventMonitor.h"
#include "core/OrbyMood.h"
#include "core/OverlayPhase.h"
#include "core/TaskSummary.h"
#include "observation/Subscription.h"
#include "runloop/MainTask.h"
#include "runloop/Timer.h"
#include "runloop/WeakFactory.h"

namespace brimlet {

class OverlayState;

// Brings the persona to life by writing its members of the overlay model: the gaze follows the
// pointer (and glances at the keyboard on a key press) or drifts on its own, the eyes blink and
// breathe, the mood follows the phase, the host's tasks, the pointer and idle time, the pulse
// follows the microphone while recording and the eyes sway to music that plays. Its inputs are
// two global monitors (pointer moves and drags, key presses), its timers and its subscriptions
// to the model; it owns no view.
//
//   OrbyAnimationController orby(state);
//   orby.start();  // on every "activate": replaces timers and subscriptions, keeps monitors
//   orby.stop();   // on "deactivate", "shutdown" and termination; model values stay
//
// Timers run on the main run loop in the common modes, except the reset of a timed mood, which
// waits in the default mode (so not while a drag is tracked). Every timer, monitor and
// subscription holds the controller weakly. Tasks already running (a blink, a delayed mood, the
// glance back from the keyboard) are not cancelled by stop().
//
// Threading: main thread only; monitor handlers and timer ticks hop to main-thread tasks.
class OrbyAnimationController {
 public:
  explicit OrbyAnimationController(OverlayState& state);
  ~OrbyAnimationController();
  OrbyAnimationController(const OrbyAnimationController&) = delete;
  OrbyAnimationController& operator=(const OrbyAnimationController&) = delete;

  void start();
  void stop();

 private:
  using Weak = platform::WeakPtr<OrbyAnimationController>;
  using Step = void (OrbyAnimationController::*)();
  // Idle time after which the persona grows sleepy.
  static constexpr double kSleepyAfterSeconds = 30;

  // Lifecycle and shared helpers.
  void removeEverything();
  std::optional<platform::EventMonitor> installMonitor(platform::EventMask mask, Step step);
  [[nodiscard]] platform::Timer scheduleTick(double interval, Step tick);
  static void invalidate(std::optional<platform::Timer>& timer);
  double now() const;
  OrbyMood baselineMood() const;
  void setMood(OrbyMood mood, std::optional<double> resetAfter = std::nullopt);

  // Gaze: pointer, keys and idle drift.
  void startMouseTracking();
  void startKeyboardTracking();
  void startAmbientMotion();
  void handlePointerEvent();
  void handleKeyDown();
  void lookAtPointer();
  void ambientMotionTick();
  static platform::Task glanceBackFromKeyboard(Weak weak);

  // Rhythms: blinks, breath, the microphone pulse and the music vibe.
  void scheduleNextBlink();
  static platform::Task performBlink(Weak weak);
  void startBreathCycle();
  void breathTick();
  void startAudioPulseDecay();
  void observeAudioLevels();
  void audioPulseDecayTick();
  void startMusicVibeObserver();
  void updateMusicVibe(bool isPlaying, bool hasNowPlaying);
  void startMusicVibeTimer();
  void stopMusicVibeTimer();
  void musicVibeTick();

  // Moods: phase and task rules, the sleepy watch and delayed moods.
  void observePhaseChanges();
  void observeTaskChanges();
  void applyPhaseRule(OverlayPhase phase);
  void applyTaskRule(const std::vector<TaskSummary>& tasks);
  void startSleepyWatch();
  void sleepyTick();
  void scheduleDelayedMood(OrbyMood mood, double delay, double thenReset);
  static platform::Task applyMoodLater(Weak weak, OrbyMood mood, double delay, double thenReset);

  OverlayState& state_;
  std::optional<platform::EventMonitor> mouseMonitor_;
  std::optional<platform::EventMonitor> keyboardMonitor_;
  std::optional<platform::Timer> blinkTimer_;
  std::optional<platform::Timer> breathTimer_;
  std::optional<platform::Timer> ambientMotionTimer_;
  std::optional<platform::Timer> moodResetTimer_;
  std::optional<platform::Timer> sleepyTimer_;
  std::optional<platform::Timer> audioPulseDecayTimer_;
  std::optional<platform::Timer> musicVibeTimer_;
  platform::Subscription musicVibeCancellable_;
  // The vibe also watches whether there is a track at all: the now-playing service stores the
  // playing flag before it, so the playing flag alone would be judged against a stale value.
  platform::Subscription nowPlayingPresenceCancellable_;
  platform::Subscription phaseCancellable_;
  platform::Subscription taskCancellable_;
  platform::Subscription levelCancellable_;
  // Wall-clock seconds; only differences are used.
  double lastKeyTime_ = 0;
  double lastPointerTime_ = 0;
  double lastAmbientNudgeTime_ = 0;
  double lastInteractionTime_ = 0;
  double breathDirection_ = 1;
  std::int64_t consecutiveBlinks_ = 0;  // 1 while the second blink of a double blink runs
  std::int64_t musicVibeStep_ = 0;

  platform::WeakFactory<OrbyAnimationController> weakFactory_{this};
};

}  // namespace brimlet
