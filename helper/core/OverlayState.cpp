/*
 * Carries out the overlay's session and phase changes on the shared model. Each transition first
 * settles the message, the composer and, where a session starts or ends, the session id and
 * levels; it stores the phase last, so observers of the new phase find the rest already in place.
 * Closing takes two steps: deactivate animates to hidden, and finishHide then drops the session's
 * data.
 */
#include "core/OverlayState.h"

#include "core/OverlaySprings.h"
#include "runloop/Check.h"
#include "runloop/RunLoop.h"

namespace brimlet {

OverlayState::OverlayState() {
  PLATFORM_CHECK(platform::RunLoop::main().isMainThread());
}

double OverlayState::boundedLevel(double level) {
  const double capped = level < 1.0 ? level : 1.0;  // NaN fails the test and becomes 1
  return capped > 0.08 ? capped : 0.08;
}

// Runs as one modify, so observers never see a list that is one value short. The empty check
// guards the erase, which needs an element to remove.
void OverlayState::shiftIn(platform::Published<std::vector<double>>& levels, double level) {
  levels.modify([level](std::vector<double>& values) {
    if (!values.empty()) values.erase(values.begin());
    values.push_back(level);
  });
}

void OverlayState::moveToPhase(OverlayPhase target, const platform::Animation& spring) {
  // Only the phase store is inside the transaction; what the callers stored before it is not part
  // of this animation.
  platform::withAnimation(spring, [&] { phase = target; });
}

void OverlayState::clearMessageAndMoveTo(OverlayPhase target, const platform::Animation& spring) {
  messageText = std::nullopt;
  resetComposer();
  moveToPhase(target, spring);
}

void OverlayState::resetComposer() {
  askOrbyDraft = std::string();
  // Passing true also drops a voice error. Since this sets the mood to calm, every transition that
  // resets the composer ends calm, and a caller wanting another mood must set it afterwards.
  cancelAskOrbyVoiceCapture(true);
  isInlineComposerActive_ = false;
}

void OverlayState::cancelAskOrbyVoiceCapture(bool resetError) {
  isAskOrbyVoiceRecording = false;
  isAskOrbyVoiceTranscribing = false;
  askOrbyVoiceLevels = askOrbyVoiceIdleLevels;
  // With false, a shown error survives the cancel; the flags, meter and mood are reset either way.
  if (resetError) askOrbyVoiceErrorMessage = std::nullopt;
  orbyMood = OrbyMood::calm;
}

void OverlayState::activate() {
  // In any other phase a session or panel may be showing, so a repeated call changes nothing.
  if (phase() != OverlayPhase::hidden && phase() != OverlayPhase::idle) return;
  moveToPhase(OverlayPhase::alive, springs::activate);
}

void OverlayState::deactivate() {
  // The session id, message and levels stay until `finishHide()`.
  resetComposer();
  moveToPhase(OverlayPhase::hidden, springs::deactivate);
}

// Clears what an earlier session left behind before the phase moves, so the compact view starts
// without an old message, draft or levels.
void OverlayState::show(std::string newSessionId, OverlayIntent newIntent) {
  sessionId = std::move(newSessionId);
  intent = newIntent;
  messageText = std::nullopt;
  resetComposer();
  levelHistory = restingLevelHistory();
  moveToPhase(OverlayPhase::compact, springs::show);
}

void OverlayState::setRecording() {
  clearMessageAndMoveTo(OverlayPhase::recording, springs::recording);
}

void OverlayState::setProcessing() {
  clearMessageAndMoveTo(OverlayPhase::processing, springs::processing);
}

void OverlayState::collapseToCompact() {
  clearMessageAndMoveTo(OverlayPhase::compact, springs::collapseToCompact);
}

void OverlayState::showResult(OverlayPhase kind, std::optional<std::string> message) {
  messageText = std::move(message);
  resetComposer();
  moveToPhase(kind, springs::result);
}

void OverlayState::returnToAliveOrHide() {
  messageText = std::nullopt;
  sessionId = std::nullopt;
  resetComposer();
  levelHistory = restingLevelHistory();
  moveToPhase(OverlayPhase::alive, springs::toAlive);
}

// Until this runs after deactivate, the session id can still be read by events being built.
void OverlayState::finishHide() {
  messageText = std::nullopt;
  sessionId = std::nullopt;
  resetComposer();
  levelHistory = restingLevelHistory();
  phase = OverlayPhase::hidden;
}

void OverlayState::updateScreenProfile(const OverlayScreenProfile& profile) {
  // Storing an equal value would still notify. A profile holding a NaN never equals itself, so it
  // is stored on every call.
  if (profile == screenProfile()) return;
  if (phase() == OverlayPhase::hidden) {
    screenProfile = profile;
    return;
  }
  platform::withAnimation(springs::screenProfile, [&] { screenProfile = profile; });
}

void OverlayState::pushAudioLevel(double level) {
  // The history and the pulse share one bounded value: 0.02 is stored as 0.08 in both, and 1.7 as
  // 1.
  const double v = boundedLevel(level);
  shiftIn(levelHistory, v);
  orbyAudioPulse = v;
}

void OverlayState::updateTasks(std::vector<TaskSummary> tasks,
                               const std::optional<std::string>& /*currentTaskId*/) {
  taskSummaries = std::move(tasks);
}

}  // namespace brimlet
