/*
 * Handles the prompt composer's draft and its voice capture. A capture runs from begin through
 * level pushes to finish, which shows transcribing, and then to complete, which either shows an
 * error or joins the transcript to the draft. Each step sets the flags, the meter and the mood
 * together, so the views never keep a state from the step before.
 */
#include <string_view>

#include "core/OverlayState.h"
#include "core/TextTrim.h"

namespace brimlet {
namespace {

// A draft that ends in a line feed is not one that ends in a CR LF pair: the pair is a single
// character there.
bool endsWithLineFeed(std::string_view text) {
  // True for "a\n", false for "a\r\n".
  return text.ends_with('\n') && !text.ends_with("\r\n");
}

// What goes between a draft that is not blank and the text joined to it.
std::string_view joinSeparator(std::string_view draft, std::string_view text) {
  // "Hi" and "there" join with a space, and "Hi " needs nothing. "a\nb" and "c" join with a line
  // feed, because a text already on several lines continues on a new one.
  if (endsWithLineFeed(draft) || draft.ends_with(' ') || draft.ends_with('\t')) return "";
  if (draft.find('\n') != std::string_view::npos) return "\n";
  if (text.find('\n') != std::string_view::npos) return "\n";
  return " ";
}

}  // namespace

void OverlayState::setAskOrbyDraft(std::string text) {
  askOrbyDraft = std::move(text);
  // Checked first because storing an empty value over an empty one would still notify on each
  // edit.
  if (askOrbyVoiceErrorMessage()) askOrbyVoiceErrorMessage = std::nullopt;
}

// Unlike resetComposer, this leaves the composer open.
void OverlayState::clearAskOrbyComposer() {
  askOrbyDraft = std::string();
  cancelAskOrbyVoiceCapture(true);
}

// Leaves the recording flag and the mood alone; beginAskOrbyVoiceCapture sets those once the old
// error and meter are gone.
void OverlayState::prepareAskOrbyVoiceCapture() {
  askOrbyVoiceErrorMessage = std::nullopt;
  isAskOrbyVoiceTranscribing = false;
  askOrbyVoiceLevels = askOrbyVoiceIdleLevels;
}

void OverlayState::beginAskOrbyVoiceCapture() {
  prepareAskOrbyVoiceCapture();
  isAskOrbyVoiceRecording = true;
  orbyMood = OrbyMood::listening;
}

void OverlayState::pushAskOrbyVoiceLevel(double level) {
  shiftIn(askOrbyVoiceLevels, boundedLevel(level));
}

void OverlayState::finishAskOrbyVoiceCapture() {
  isAskOrbyVoiceRecording = false;
  isAskOrbyVoiceTranscribing = true;
  askOrbyVoiceErrorMessage = std::nullopt;
  askOrbyVoiceLevels = askOrbyVoiceIdleLevels;
  orbyMood = OrbyMood::thinking;
}

void OverlayState::completeAskOrbyVoiceCapture(const std::optional<std::string>& transcript,
                                               const std::optional<std::string>& errorMessage) {
  isAskOrbyVoiceRecording = false;
  isAskOrbyVoiceTranscribing = false;
  askOrbyVoiceLevels = askOrbyVoiceIdleLevels;
  // A blank error counts as none, so the transcript is still used.
  if (errorMessage && !isBlank(*errorMessage)) {
    askOrbyVoiceErrorMessage = *errorMessage;
    orbyMood = OrbyMood::alert;
    return;
  }
  askOrbyVoiceErrorMessage = std::nullopt;
  // This views the transcript's own storage, so it is copied into a string before being appended.
  const std::string_view trimmed =
      transcript ? trimWhitespaceAndNewlines(*transcript) : std::string_view();
  if (trimmed.empty()) {
    orbyMood = OrbyMood::calm;
    return;
  }
  appendAskOrbyDraft(std::string(trimmed));
  orbyMood = OrbyMood::happy;
}

void OverlayState::appendAskOrbyDraft(const std::string& text) {
  if (text.empty()) return;
  const std::string& current = askOrbyDraft();
  if (isBlank(current)) {
    askOrbyDraft = text;  // a draft of only white space is replaced
    return;
  }
  // Chosen while the draft is still unchanged. The view points at a literal, so it stays valid
  // while the draft grows.
  const auto separator = joinSeparator(current, text);
  askOrbyDraft.modify([&](std::string& draft) {
    draft.append(separator);
    draft.append(text);
  });
}

}  // namespace brimlet
