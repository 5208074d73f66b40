/*
 * Carries out the composer's actions on the model's draft and the panel's two flags. `send`
 * chooses between closing and submitting, and a successful submit ends in `closeAskComposer`.
 */
#include "views/PromptComposer.h"

#include "core/TextTrim.h"
#include "observation/Transaction.h"
#include "runloop/MainTask.h"

namespace brimlet {

PromptComposer::PromptComposer(OverlayState& state, platform::ui::State<bool> isAskComposerVisible,
                               platform::ui::State<bool> isAskOrbyInputFocused,
                               std::function<void(const std::string&)> onOrbyPromptSubmitted)
    : state_(state),
      isAskComposerVisible_(std::move(isAskComposerVisible)),
      isAskOrbyInputFocused_(std::move(isAskOrbyInputFocused)),
      onOrbyPromptSubmitted_(std::move(onOrbyPromptSubmitted)) {}

bool PromptComposer::isDraftBlank() const {
  return isBlank(state_.askOrbyDraft());
}

platform::ui::Binding<std::string> PromptComposer::askOrbyDraftBinding() const {
  // The binding keeps a pointer to the model, not to this handle, which may be a short-lived copy.
  OverlayState* state = &state_;
  return platform::ui::Binding<std::string>(
      [state] { return state->askOrbyDraft(); },
      [state](std::string text) { state->setAskOrbyDraft(std::move(text)); });
}

void PromptComposer::openAskComposer() const {
  state_.setInlineComposerActive(true);
  platform::withAnimation(platform::Animation::spring(0.26, 0.82),
                          [&] { isAskComposerVisible_.set(true); });
  focusInputSoon();
}

void PromptComposer::closeAskComposer() const {
  if (isVoiceBusy()) return;
  isAskOrbyInputFocused_.set(false);
  state_.clearAskOrbyComposer();
  state_.setInlineComposerActive(false);
  platform::withAnimation(platform::Animation::spring(0.24, 0.84),
                          [&] { isAskComposerVisible_.set(false); });
}

void PromptComposer::submitAskPrompt() const {
  // Needed although closing checks it too: otherwise the prompt would be handed over while the
  // composer stayed open with its draft.
  if (isVoiceBusy()) return;
  // An owned copy, so the prompt doesn't depend on the draft that closing clears.
  const std::string prompt(trimWhitespaceAndNewlines(state_.askOrbyDraft()));
  if (prompt.empty()) return;
  // Calling an empty `std::function` would throw; without a callback the draft is still cleared
  // and the composer closed.
  if (onOrbyPromptSubmitted_) onOrbyPromptSubmitted_(prompt);
  closeAskComposer();
}

void PromptComposer::send() const {
  if (isDraftBlank()) {
    closeAskComposer();
  } else {
    submitAskPrompt();
  }
}

void PromptComposer::focusInputSoon() const {
  platform::spawnMainTask([focus = isAskOrbyInputFocused_]() -> platform::Task {
    focus.set(true);
    co_return;
  });
}

}  // namespace brimlet
