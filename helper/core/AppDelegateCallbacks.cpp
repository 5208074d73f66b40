// The audio capture's callbacks and the overlay's user actions, turned into events.
#include <utility>

#include "core/AppDelegate.h"
#include "core/TextTrim.h"
#include "runloop/RunLoop.h"
#include "views/NotchOverlayPanel.h"

namespace brimlet {
namespace {
constexpr const char* kMicrophoneDenied = "Microphone access denied";
}

// Session id and capture mode are read at the moment of the call, so an event has to be built
// before activeAudioCaptureMode_ is reset. With no mode set it reports session, because
// isComposerCapture() is then false.
OutgoingEvent AppDelegate::audioEvent(HelperEventType type) const {
  return OutgoingEvent{
      .type = type,
      .sessionId = overlayState_->sessionId(),
      .captureMode =
          isComposerCapture() ? HelperCaptureMode::orbyPrompt : HelperCaptureMode::session,
  };
}

void AppDelegate::startAudioCapture() {
  // A start while a capture runs changes nothing and is answered by nothing.
  if (audioCapture().isActive()) {
    audioCapture().start();
    return;
  }
  // Overwriting the pending number is what replaces an older request: its callback later carries a
  // number that no longer matches. Counting up first makes the first request 1, which keeps 0 free
  // to mean none.
  pendingCaptureRequest_ = ++lastCaptureRequest_;
  audioCapture().start();
  // This can only be asked after start(), which is what decides whether the user has to be asked.
  // A request left out of the queue is matched through pendingCaptureRequest_ instead.
  if (!audioCapture().isAskingForAccess())
    answeredCaptureRequests_.push_back(pendingCaptureRequest_);
}

void AppDelegate::stopAudioCapture(bool emitEvent) {
  // Only the pending number is cleared. The queue keeps its entries, since each callback still on
  // its way takes one off the front; emptying it here would match later callbacks with the wrong
  // requests.
  pendingCaptureRequest_ = 0;
  audioCapture().stop(emitEvent);
}

// Start, stop and start again, both starts answered at once, leave the queue at 1, 2 and the
// pending number at 2. The first callback takes 1, which differs from 2, and gets false; the
// second takes 2, gets true and sets the pending number to 0.
bool AppDelegate::takeCaptureOutcome() {
  std::uint64_t request = pendingCaptureRequest_;
  if (!answeredCaptureRequests_.empty()) {
    request = answeredCaptureRequests_.front();
    answeredCaptureRequests_.pop_front();
  }
  // The test for 0 matters when the queue is empty and nothing is pending: both numbers are then 0
  // and would pass as equal.
  if (request == 0 || request != pendingCaptureRequest_) return false;
  pendingCaptureRequest_ = 0;
  return true;
}

void AppDelegate::audioCaptureDidStart() {
  if (!takeCaptureOutcome()) {
    // Stopped before it started: tell nobody. An engine that runs for no request is switched
    // off; one that a newer request started runs on, and that request's own callback follows.
    if (pendingCaptureRequest_ == 0 && audioCapture().isActive()) audioCapture().stop(false);
    return;
  }
  cancelRevealTask();
  if (isComposerCapture()) {
    // A hide that is still scheduled would order the panel out while the user is speaking into the
    // composer.
    cancelHideTask();
    panel().present();
    overlayState_->beginAskOrbyVoiceCapture();
  } else {
    // The recording look comes 90 ms after the start, while recordingStarted is sent at once.
    // Cancelling the task within that time keeps the overlay from changing, and the weak handle is
    // resolved only after the sleep because the delegate may be gone by then.
    revealRecordingTask_ =
        platform::spawnMainTask([weak = weakFactory_.weak()]() -> platform::Task {
          const bool slept = co_await platform::sleepFor(platform::Duration(compactRevealDelayNs));
          auto* self = weak.get();
          if (slept && self) self->overlayState_->setRecording();
        });
  }
  send(audioEvent(HelperEventType::recordingStarted));
}

void AppDelegate::audioCaptureDidStop() {
  // A capture that ends within the reveal delay must not switch the overlay to recording
  // afterwards.
  cancelRevealTask();
  if (isComposerCapture()) overlayState_->finishAskOrbyVoiceCapture();
  send(audioEvent(HelperEventType::recordingStopped));
  // A stop that is reported after a newer start was asked for leaves that start its mode.
  if (pendingCaptureRequest_ == 0) activeAudioCaptureMode_.reset();
}

// One chunk gives two events in a fixed order: audioChunk with data and level, then audioLevel
// with the level alone. The level goes to the composer's or the session's display, depending on
// the mode.
void AppDelegate::audioCaptureDidReceiveChunk(const std::string& chunk, double level) {
  if (isComposerCapture())
    overlayState_->pushAskOrbyVoiceLevel(level);
  else
    overlayState_->pushAudioLevel(level);
  auto event = audioEvent(HelperEventType::audioChunk);
  event.chunk = chunk;
  event.level = level;
  send(event);
  auto levelEvent = audioEvent(HelperEventType::audioLevel);
  levelEvent.level = level;
  send(std::move(levelEvent));
}

void AppDelegate::audioCapturePermissionDenied(bool canRequest) {
  if (!takeCaptureOutcome()) return;  // stopped or replaced before the refusal came
  // Both timed tasks have to go before the message is shown: the reveal would replace it with the
  // recording state, and the hide would take the panel away.
  cancelRevealTask();
  cancelHideTask();
  panel().present();
  if (isComposerCapture())
    overlayState_->completeAskOrbyVoiceCapture(std::nullopt, std::string(kMicrophoneDenied));
  else
    overlayState_->showResult(OverlayPhase::error, std::string(kMicrophoneDenied));
  auto event = audioEvent(HelperEventType::permissionDenied);
  event.message = kMicrophoneDenied;
  event.canRequest = canRequest;
  send(std::move(event));
  // The mode is reset last, because the choice of display and audioEvent() above both depend on
  // it.
  activeAudioCaptureMode_.reset();
}

OverlayCallbacks AppDelegate::overlayCallbacks() {
  auto weak = weakFactory_.weak();
  return OverlayCallbacks{
      .onStopRequested = platform::weakBind(weak,
                                            [](AppDelegate& self) {
                                              // This only tells the host. The capture runs on
                                              // until a stopRecording command leads to
                                              // stopAudioCapture(true).
                                              self.send(OutgoingEvent{
                                                  .type = HelperEventType::stopRequested,
                                                  .sessionId = self.overlayState_->sessionId()});
                                            }),
      .onCloseRequested =
          platform::weakBind(weak,
                             [](AppDelegate& self) {
                               self.deactivateOverlay();
                               self.send(OutgoingEvent{.type = HelperEventType::disabledByUser});
                             }),
      .onOrbyTapped = platform::weakBind(
          weak,
          [](AppDelegate& self) { self.send(OutgoingEvent{.type = HelperEventType::orbyTapped}); }),
      .onOrbyPromptSubmitted = platform::weakBind(weak,
                                                  [](AppDelegate& self, const std::string& prompt) {
                                                    self.handleOrbyPromptSubmitted(prompt);
                                                  }),
      .onOrbyPromptVoiceToggle =
          platform::weakBind(weak, [](AppDelegate& self) { self.handleOrbyPromptVoiceToggle(); }),
      .onTaskTapped = platform::weakBind(
          weak,
          [](AppDelegate& self, const std::string& taskId) {
            self.send(OutgoingEvent{.type = HelperEventType::taskTapped, .taskId = taskId});
          }),
  };
}

// A prompt of nothing but white space sends no event; "  hi \n" is sent as "hi".
void AppDelegate::handleOrbyPromptSubmitted(const std::string& prompt) {
  auto trimmed = trimWhitespaceAndNewlines(prompt);
  if (trimmed.empty()) return;
  send(OutgoingEvent{.type = HelperEventType::orbyPromptSubmitted, .prompt = std::string(trimmed)});
}

void AppDelegate::handleOrbyPromptVoiceToggle() {
  if (overlayState_->isAskOrbyVoiceTranscribing()) return;
  cancelHideTask();
  panel().present();
  overlayState_->setInlineComposerActive(true);
  // Only the composer's own capture is stopped here. While a session capture runs, neither this
  // branch nor the next applies, so the toggle opens the composer and leaves that capture alone.
  if (isComposerCapture() && audioCapture().isActive()) {
    stopAudioCapture(true);
    return;
  }
  if (!audioCapture().isActive()) {
    // The mode has to be set before the start, since the callbacks choose their display and fill
    // their events from it.
    activeAudioCaptureMode_ = AudioCaptureMode::orbyPrompt;
    overlayState_->prepareAskOrbyVoiceCapture();
    startAudioCapture();
  }
}

}  // namespace brimlet
