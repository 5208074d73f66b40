#include "core/AppDelegate.h"

#include <csignal>

#include "appkit/Screen.h"
#include "core/MusicControlNotifications.h"
#include "runloop/RunLoop.h"
#include "services/CalendarService.h"
#include "services/DragDetector.h"
#include "services/NowPlayingService.h"
#include "services/OrbyAnimationController.h"
#include "views/NotchOverlayPanel.h"
#include "views/OverlayRootView.h"

namespace brimlet {

AppDelegate::AppDelegate(std::function<StdioStreams()> makeStreams,
                         std::function<pid_t()> parentProcessId)
    : makeStreams_(std::move(makeStreams)),
      parentProcessId_(std::move(parentProcessId)),
      overlayState_(std::make_unique<OverlayState>()) {}

AppDelegate::~AppDelegate() = default;

StdioBridge& AppDelegate::bridge() {
  // The stream factory runs here, on first use, not in the constructor. Later calls reuse the same
  // bridge and its streams.
  if (!bridge_) bridge_ = std::make_unique<StdioBridge>(weakFactory_.weak(), makeStreams_());
  return *bridge_;
}

AudioCaptureService& AppDelegate::audioCapture() {
  if (!audioCapture_) audioCapture_ = std::make_unique<AudioCaptureService>(weakFactory_.weak());
  return *audioCapture_;
}

OrbyAnimationController& AppDelegate::orbyAnimationController() {
  if (!orbyAnimationController_)
    orbyAnimationController_ = std::make_unique<OrbyAnimationController>(*overlayState_);
  return *orbyAnimationController_;
}

NowPlayingService& AppDelegate::nowPlayingService() {
  if (!nowPlayingService_) nowPlayingService_ = std::make_unique<NowPlayingService>(*overlayState_);
  return *nowPlayingService_;
}

CalendarService& AppDelegate::calendarService() {
  if (!calendarService_) calendarService_ = CalendarService::create(*overlayState_);
  return *calendarService_;
}

DragDetector& AppDelegate::dragDetector() {
  if (!dragDetector_) {
    // The region is computed when the detector asks, not when it is built, so it follows the
    // current screen and profile. Once the delegate is gone the answer is an empty rectangle.
    auto provider = [weak = weakFactory_.weak()] {
      auto* self = weak.get();
      return self ? self->notchRegion() : platform::Rect();
    };
    dragDetector_ = std::make_unique<DragDetector>(*overlayState_, std::move(provider));
  }
  return *dragDetector_;
}

NotchOverlayPanel& AppDelegate::panel() {
  if (!panel_)
    panel_ = std::make_unique<NotchOverlayPanel>(
        OverlayRootView{*overlayState_, overlayCallbacks()}, *overlayState_);
  return *panel_;
}

// Returns a box centred on the first screen, shifted by the interaction offset and flush with the
// top edge. Y grows upwards, so the origin is the box's lower edge: on a 1440 by 900 screen at
// origin 0,0, a 200 by 40 profile with offset 10 gives x 630, y 860.
platform::Rect AppDelegate::notchRegion() const {
  const auto screens = platform::screens();
  // Without this check, front() on an empty list would be undefined behaviour.
  if (screens.empty()) return platform::Rect();
  const auto& profile = overlayState_->screenProfile();
  const double w = profile.aliveVisualWidth();
  const double h = profile.aliveHeight();
  const double dx = profile.aliveInteractionOffsetX();
  const auto& f = screens.front().frame;
  return platform::Rect(f.midX() - 0.5 * w + dx, f.maxY() - h, w, h);
}

void AppDelegate::applicationDidFinishLaunching() {
  platform::Application::shared().setActivationPolicy(platform::ActivationPolicy::accessory);
  startParentWatchdog();
  endOnTerminationSignals();
  bridge().start();
  send(OutgoingEvent{.type = HelperEventType::ready});
}

void AppDelegate::startParentWatchdog() {
  // A second call replaces the running timer and takes a new baseline parent id.
  if (parentWatchTimer_) parentWatchTimer_->invalidate();
  // An orphan is adopted by process 1 or by a subreaper, so the parent is gone exactly when
  // its id is no longer the one seen at launch. A parent id of 1 alone proves nothing: a host
  // may itself be process 1 (the init of a container).
  parentPidAtLaunch_ = parentProcessId_();
  parentWatchTimer_ = platform::RunLoop::main().scheduleTimer(
      platform::seconds(parentWatchInterval), true, platform::RunLoopModes::common(),
      [weak = weakFactory_.weak()] {
        auto task = platform::spawnMainTask([weak]() -> platform::Task {
          auto* self = weak.get();
          if (!self) co_return;
          // With 500 recorded at launch, a later reading of 1 ends the helper, whereas a reading
          // of 1 against a recorded 1 leaves it running.
          if (self->parentProcessId_() == self->parentPidAtLaunch_) co_return;
          self->bridge().log("parent process missing, terminating helper");
          self->terminateHelperImmediately();
        });
      });
}

void AppDelegate::endOnTerminationSignals() {
  // A host that ends the helper by a signal (Node's `kill()` sends SIGTERM) gets the same end
  // as one that closes its input: services and the adapter's process group stopped, "closed"
  // written while the output still takes it. Without this the signal's default action would
  // end the process at once and leave the adapter running.
  terminationSignals_.emplace(std::vector{SIGTERM, SIGINT, SIGHUP},
                              [weak = weakFactory_.weak()](int /*signal*/) {
                                auto* self = weak.get();
                                if (self && !platform::Application::shared().isTerminating())
                                  self->terminateHelperImmediately();
                              });
}

void AppDelegate::stdioBridgeInputDidClose(StdioBridge& /*bridge*/) {
  terminateHelperImmediately();
}

void AppDelegate::cancelRevealTask() {
  // The handle is dropped after cancelling, so a repeated call finds nothing to do. Both shutdown
  // paths rely on this.
  if (revealRecordingTask_) revealRecordingTask_->cancel();
  revealRecordingTask_.reset();
}

void AppDelegate::cancelHideTask() {
  if (hideTask_) hideTask_->cancel();
  hideTask_.reset();
}

void AppDelegate::cancelAnimationTasks() {
  cancelRevealTask();
  cancelHideTask();
}

void AppDelegate::bindMusicControls() {
  // A second registration would deliver one notification twice, and two play toggles would cancel
  // each other out.
  if (!musicControlObservers_.empty()) return;
  auto& center = platform::NotificationCenter::defaultCenter();
  using Action = void (NowPlayingService::*)();
  const std::pair<const char*, Action> bindings[] = {
      {orbyMusicTogglePlay, &NowPlayingService::togglePlay},
      {orbyMusicNext, &NowPlayingService::nextTrack},
      {orbyMusicPrev, &NowPlayingService::previousTrack},
  };
  for (const auto& [name, action] : bindings) {
    musicControlObservers_.push_back(center.addObserver(
        name, nullptr, [weak = weakFactory_.weak(), action](const platform::Notification&) {
          auto task = platform::spawnMainTask([weak, action]() -> platform::Task {
            // Going through the accessor means the first music command can itself create the
            // service.
            if (auto* self = weak.get()) (self->nowPlayingService().*action)();
            co_return;
          });
        }));
  }
}

void AppDelegate::unbindMusicControls() {
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const auto& token : musicControlObservers_) center.removeObserver(token);
  musicControlObservers_.clear();
}

void AppDelegate::applicationWillTerminate() {
  cancelAnimationTasks();
  orbyAnimationController().stop();
  unbindMusicControls();
  if (parentWatchTimer_) parentWatchTimer_->invalidate();
  parentWatchTimer_.reset();
  stopAudioCapture(false);
  // The closed event must be queued before the bridge stops, and the drain below then gives it a
  // bounded time to be written.
  send(OutgoingEvent{.type = HelperEventType::closed, .sessionId = overlayState_->sessionId()});
  bridge().stop();
  // A host that no longer reads must not keep the helper from ending.
  bridge().drainOutput(kTerminationStallLimit);
  // Whatever way the helper ends, no adapter outlives it.
  if (nowPlayingService_) nowPlayingService_->terminateAdapterProcesses();
}

void AppDelegate::terminateHelperImmediately() {
  cancelAnimationTasks();
  orbyAnimationController().stop();
  unbindMusicControls();
  nowPlayingService().stop();
  calendarService().stop();
  dragDetector().stop();
  if (parentWatchTimer_) parentWatchTimer_->invalidate();
  parentWatchTimer_.reset();
  stopAudioCapture(false);
  panel().orderOut();
  overlayState_->finishHide();
  platform::Application::shared().terminate();
}

void AppDelegate::send(OutgoingEvent event) {
  bridge().send(std::move(event));
}

}  // namespace brimlet
