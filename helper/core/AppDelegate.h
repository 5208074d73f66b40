#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appkit/Application.h"
#include "core/OverlayState.h"
#include "core/StdioBridge.h"
#include "core/StdioBridgeDelegate.h"
#include "graphics/Geometry.h"
#include "io/SignalSource.h"
#include "runloop/MainTask.h"
#include "runloop/NotificationCenter.h"
#include "runloop/Timer.h"
#include "runloop/WeakFactory.h"
#include "services/AudioCaptureService.h"
#include "services/AudioCaptureServiceDelegate.h"
#include "views/OverlayCallbacks.h"

namespace brimlet {

class OrbyAnimationController;
class NowPlayingService;
class CalendarService;
class DragDetector;
class NotchOverlayPanel;

// The application delegate: Brimlet's start-up, parent watchdog and shutdown, the dispatcher
// that turns host commands into model, panel and service calls, and the receiver of the audio
// and overlay callbacks that become events. It owns the one OverlayState; every other
// collaborator is created on first use. From launch on, SIGTERM, SIGINT and SIGHUP end Brimlet
// as the end of input does. Main thread only.
class AppDelegate final : public platform::ApplicationDelegate,
                          public StdioBridgeDelegate,
                          public AudioCaptureServiceDelegate {
 public:
  // `makeStreams` gives the bridge its streams when it is first used: the process's own by
  // default, pipes in tests. `parentProcessId` is what the watchdog asks for the parent's id:
  // the process's own parent by default.
  explicit AppDelegate(std::function<StdioStreams()> makeStreams = StdioStreams::standard,
                       std::function<pid_t()> parentProcessId = ::getppid);
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // platform::ApplicationDelegate
  void applicationDidFinishLaunching() override;
  bool applicationShouldTerminateAfterLastWindowClosed() override { return false; }
  void applicationWillTerminate() override;

  // StdioBridgeDelegate
  void stdioBridgeDidReceive(StdioBridge& bridge, const IncomingCommand& command) override;
  void stdioBridgeInputDidClose(StdioBridge& bridge) override;

  // AudioCaptureServiceDelegate
  void audioCaptureDidStart() override;
  void audioCaptureDidStop() override;
  void audioCaptureDidReceiveChunk(const std::string& chunk, double level) override;
  void audioCapturePermissionDenied(bool canRequest) override;

  OverlayState& overlayState() { return *overlayState_; }
  // The callbacks the root view gets; each does nothing once this delegate is gone.
  OverlayCallbacks overlayCallbacks();
  // The alive island's rectangle at the top centre of the first screen, in global screen
  // coordinates; the zero rectangle without a screen. Given to the drag detector.
  platform::Rect notchRegion() const;

  // Collaborators, each created on first use.
  StdioBridge& bridge();
  AudioCaptureService& audioCapture();
  OrbyAnimationController& orbyAnimationController();
  NowPlayingService& nowPlayingService();
  CalendarService& calendarService();
  DragDetector& dragDetector();
  NotchOverlayPanel& panel();

  bool isActivated() const { return isActivated_; }

  static constexpr std::uint64_t compactRevealDelayNs = 90'000'000;
  static constexpr std::uint64_t hideCollapseDelayNs = 170'000'000;
  static constexpr double parentWatchInterval = 1.5;
  // How long termination waits for a host that has stopped reading its last events.
  static constexpr std::chrono::milliseconds kTerminationStallLimit{3000};

 private:
  enum class AudioCaptureMode { session, orbyPrompt };

  // Commands.
  void activate();
  void deactivateOverlay();
  void show(const IncomingCommand& command);
  void startRecording(const IncomingCommand& command);
  void setPhase(const IncomingCommand& command);
  void showResult(const IncomingCommand& command);
  void hide();
  void shutdown();
  void collapseAndOrderOut();
  void scheduleHide(std::uint64_t delayNs);

  // Overlay callbacks.
  void handleOrbyPromptSubmitted(const std::string& prompt);
  void handleOrbyPromptVoiceToggle();

  // Life cycle.
  void startParentWatchdog();
  void endOnTerminationSignals();
  void terminateHelperImmediately();
  void cancelAnimationTasks();
  void cancelRevealTask();
  void cancelHideTask();
  void bindMusicControls();
  void unbindMusicControls();

  // Every capture start goes through here and every stop too. A start asked for while no
  // capture runs is a request; a stop or a newer request invalidates the request whose outcome
  // has not arrived yet, so a capture stopped before it started leaves no microphone, event or
  // reveal behind, and only the newest request of a burst is answered.
  void startAudioCapture();
  void stopAudioCapture(bool emitEvent);
  // Matches a start or refusal callback with its request; false when that request was stopped
  // or replaced.
  bool takeCaptureOutcome();

  void send(OutgoingEvent event);
  OutgoingEvent audioEvent(HelperEventType type) const;
  bool isComposerCapture() const { return activeAudioCaptureMode_ == AudioCaptureMode::orbyPrompt; }

  std::function<StdioStreams()> makeStreams_;
  std::function<pid_t()> parentProcessId_;
  std::unique_ptr<OverlayState> overlayState_;
  std::unique_ptr<StdioBridge> bridge_;
  std::unique_ptr<AudioCaptureService> audioCapture_;
  std::unique_ptr<OrbyAnimationController> orbyAnimationController_;
  std::unique_ptr<NowPlayingService> nowPlayingService_;
  std::shared_ptr<CalendarService> calendarService_;
  std::unique_ptr<DragDetector> dragDetector_;
  std::unique_ptr<NotchOverlayPanel> panel_;
  std::optional<platform::TaskHandle> revealRecordingTask_;
  std::optional<platform::TaskHandle> hideTask_;
  std::optional<platform::Timer> parentWatchTimer_;
  std::optional<platform::SignalSource> terminationSignals_;
  bool isActivated_ = false;
  std::vector<platform::ObserverToken> musicControlObservers_;
  std::optional<AudioCaptureMode> activeAudioCaptureMode_;
  bool hasShownHello_ = false;
  // The request whose outcome is awaited (0: none) and the last one made.
  std::uint64_t pendingCaptureRequest_ = 0;
  std::uint64_t lastCaptureRequest_ = 0;
  // Requests answered at once (started, or refused), oldest first: their callbacks are on the
  // way in this order, also after a stop, so each callback can tell which request it answers.
  // A request that waits for the user's answer is not here: that answer is the pending one's.
  std::deque<std::uint64_t> answeredCaptureRequests_;
  pid_t parentPidAtLaunch_ = 0;
  platform::WeakFactory<AppDelegate> weakFactory_{this};
};

}  // namespace brimlet
