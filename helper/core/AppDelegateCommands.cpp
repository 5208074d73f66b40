// The dispatcher: one handler per host command.

#include "core/AppDelegate.h"
#include "io/DiagnosticLog.h"
#include "runloop/RunLoop.h"
#include "services/CalendarService.h"
#include "services/DragDetector.h"
#include "services/NowPlayingService.h"
#include "services/OrbyAnimationController.h"
#include "views/NotchOverlayPanel.h"

namespace brimlet {
namespace {

// Without a default label a compiler can warn when a new kind is not handled. The return after the
// switch covers a value that is none of the enumerators.
OverlayPhase phaseOf(HelperResultKind kind) {
  switch (kind) {
    case HelperResultKind::success:
      return OverlayPhase::success;
    case HelperResultKind::clipboard:
      return OverlayPhase::clipboard;
    case HelperResultKind::error:
      return OverlayPhase::error;
    case HelperResultKind::info:
      return OverlayPhase::info;
  }
  return OverlayPhase::info;
}

const platform::DiagnosticLog log("[AppDelegate] ");

}  // namespace

void AppDelegate::stdioBridgeDidReceive(StdioBridge& /*bridge*/, const IncomingCommand& command) {
  switch (command.type) {
    case HelperCommandType::activate:
      activate();
      break;
    case HelperCommandType::deactivate:
      deactivateOverlay();
      break;
    case HelperCommandType::updateTasks:
      // A command without a task list is passed on as an empty list, not skipped.
      overlayState_->updateTasks(command.tasks.value_or(std::vector<TaskSummary>{}),
                                 command.currentTaskId);
      break;
    case HelperCommandType::show:
      show(command);
      break;
    case HelperCommandType::startRecording:
      startRecording(command);
      break;
    case HelperCommandType::stopRecording:
      // A stop the host asks for passes true for the event; hide() and deactivateOverlay() pass
      // false.
      stopAudioCapture(true);
      break;
    case HelperCommandType::setPhase:
      setPhase(command);
      break;
    case HelperCommandType::showResult:
      showResult(command);
      break;
    case HelperCommandType::hide:
      hide();
      break;
    case HelperCommandType::completeOrbyPromptTranscription:
      overlayState_->completeAskOrbyVoiceCapture(command.prompt, command.message);
      break;
    case HelperCommandType::shutdown:
      shutdown();
      break;
  }
}

void AppDelegate::activate() {
  if (isActivated_) return;
  isActivated_ = true;
  // A hide still pending (after a collapse or a deactivation) is finished on the model first:
  // it ends the session it was hiding and leaves no compact overlay, where activate() does not
  // act, so the overlay comes back alive without the old session.
  if (hideTask_ && !hideTask_->isFinished()) overlayState_->finishHide();
  cancelHideTask();
  log("activate received, presenting panel");
  panel().moveToTopOfActiveScreen();
  panel().present();
  overlayState_->activate();
  orbyAnimationController().start();
  nowPlayingService().start();
  calendarService().start();
  dragDetector().start();
  bindMusicControls();
  if (!hasShownHello_) {
    hasShownHello_ = true;
    overlayState_->showHelloAnimation = true;
    auto hello = platform::spawnMainTask([weak = weakFactory_.weak()]() -> platform::Task {
      co_await platform::sleepFor(platform::seconds(3.5));
      if (auto* self = weak.get()) self->overlayState_->showHelloAnimation = false;
    });
  }
  log("activate done, phase=" + std::string(rawValue(overlayState_->phase())));
}

void AppDelegate::deactivateOverlay() {
  isActivated_ = false;
  activeAudioCaptureMode_.reset();
  cancelHideTask();
  cancelRevealTask();
  orbyAnimationController().stop();
  stopAudioCapture(false);
  overlayState_->deactivate();
  // The panel stays up for 350 ms after the model is deactivated. An activate() within that time
  // finds hideTask_ unfinished and completes the hide itself.
  scheduleHide(350'000'000);
}

// Storing the new handle does not itself cancel an older hide, so both callers run
// cancelHideTask() first. When the delay has passed, the model finishes its hide before the panel
// is ordered out.
void AppDelegate::scheduleHide(std::uint64_t delayNs) {
  hideTask_ = platform::spawnMainTask([weak = weakFactory_.weak(), delayNs]() -> platform::Task {
    const bool slept = co_await platform::sleepFor(platform::Duration(delayNs));
    auto* self = weak.get();
    if (!slept || !self) co_return;
    self->overlayState_->finishHide();
    self->panel().orderOut();
  });
}

void AppDelegate::show(const IncomingCommand& command) {
  // Without a session id the command has no effect at all: even a hide already scheduled goes
  // ahead.
  if (!command.sessionId) return;
  cancelHideTask();
  panel().moveToTopOfActiveScreen();
  // The model takes the new session before the panel is presented, so the panel comes up with that
  // session's state. A missing intent counts as typeText.
  overlayState_->show(*command.sessionId, command.intent.value_or(OverlayIntent::typeText));
  panel().present();
}

void AppDelegate::startRecording(const IncomingCommand& command) {
  cancelHideTask();
  panel().moveToTopOfActiveScreen();
  // Showing happens only when the command names another session than the current one. If "a" is
  // current, a command for "a" or without an id keeps the overlay as it is and just starts the
  // capture.
  if (command.sessionId && command.sessionId != overlayState_->sessionId())
    overlayState_->show(*command.sessionId, command.intent.value_or(OverlayIntent::typeText));
  panel().present();
  activeAudioCaptureMode_ = AudioCaptureMode::session;
  startAudioCapture();
}

void AppDelegate::setPhase(const IncomingCommand& command) {
  // The hide is cancelled and the panel presented even when the command carries no phase.
  cancelHideTask();
  panel().present();
  if (!command.phase) return;
  switch (*command.phase) {
    case OverlayPhase::compact:
      // Compact means showing the current session again with its own intent; without a session
      // nothing changes.
      if (auto session = overlayState_->sessionId())
        overlayState_->show(*session, overlayState_->intent());
      break;
    case OverlayPhase::recording:
      cancelRevealTask();
      overlayState_->setRecording();
      break;
    case OverlayPhase::processing:
      // A reveal still waiting would put the overlay back to recording up to 90 ms after
      // processing was set.
      cancelRevealTask();
      overlayState_->setProcessing();
      break;
    // Result phases such as success or error are ignored here; they are reached through
    // showResult().
    default:
      break;
  }
}

void AppDelegate::showResult(const IncomingCommand& command) {
  // A late reveal would otherwise replace the result with the recording state.
  cancelRevealTask();
  cancelHideTask();
  panel().present();
  overlayState_->showResult(phaseOf(command.kind.value_or(HelperResultKind::info)),
                            command.message);
}

void AppDelegate::hide() {
  activeAudioCaptureMode_.reset();
  stopAudioCapture(false);
  // When not activated, the overlay collapses and the panel leaves the screen after 170 ms. When
  // activated, the panel is not ordered out here and the model decides between the alive state and
  // hiding.
  if (!isActivated_) {
    collapseAndOrderOut();
    return;
  }
  cancelRevealTask();
  cancelHideTask();
  overlayState_->returnToAliveOrHide();
}

void AppDelegate::collapseAndOrderOut() {
  cancelRevealTask();
  cancelHideTask();
  // The collapse starts now and finishHide() follows after hideCollapseDelayNs, which leaves the
  // panel on screen in between.
  overlayState_->collapseToCompact();
  scheduleHide(hideCollapseDelayNs);
}

void AppDelegate::shutdown() {
  cancelAnimationTasks();
  orbyAnimationController().stop();
  platform::Application::shared().terminate();
}

}  // namespace brimlet
