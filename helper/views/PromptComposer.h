#pragma once

#include <functional>
#include <string>

#include "core/OverlayState.h"
#include "ui/State.h"

namespace brimlet {

// The prompt composer's open state and its actions. The expanded panel owns the two view-local
// flags (whether the composer is open, whether its text field should have keyboard focus) and
// hands this small copyable handle to the composer's card. The draft and the voice state are
// the model's.
//
// While the composer records or transcribes, closing and submitting do nothing, so a running
// capture is never cut off by a key press. Main thread only; the model outlives the handle.
class PromptComposer {
 public:
  PromptComposer(OverlayState& state, platform::ui::State<bool> isAskComposerVisible,
                 platform::ui::State<bool> isAskOrbyInputFocused,
                 std::function<void(const std::string&)> onOrbyPromptSubmitted);

  bool isAskComposerVisible() const { return isAskComposerVisible_(); }
  bool isRecording() const { return state_.isAskOrbyVoiceRecording(); }
  bool isTranscribing() const { return state_.isAskOrbyVoiceTranscribing(); }
  bool isVoiceBusy() const { return isRecording() || isTranscribing(); }
  // The draft has nothing but white space and line breaks (or nothing at all).
  bool isDraftBlank() const;

  platform::ui::Binding<bool> inputFocus() const { return isAskOrbyInputFocused_.binding(); }
  // Reads the model's draft; every edit goes through `setAskOrbyDraft`, which clears a shown
  // voice error.
  platform::ui::Binding<std::string> askOrbyDraftBinding() const;

  // Marks the composer active, opens it on a spring and focuses its field once it exists.
  void openAskComposer() const;
  // Unfocuses the field, clears the draft and the voice state, marks the composer inactive and
  // closes it on a spring.
  void closeAskComposer() const;
  // Hands the trimmed draft to `onOrbyPromptSubmitted` and closes; a blank draft does nothing.
  void submitAskPrompt() const;
  // The send button: submits a draft that is not blank, and closes the composer otherwise.
  void send() const;
  // Sets the focus flag from a main-thread task, after the current update has been applied.
  void focusInputSoon() const;

 private:
  OverlayState& state_;
  platform::ui::State<bool> isAskComposerVisible_;
  platform::ui::State<bool> isAskOrbyInputFocused_;
  std::function<void(const std::string&)> onOrbyPromptSubmitted_;
};

}  // namespace brimlet
