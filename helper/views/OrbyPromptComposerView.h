#pragma once

#include <functional>

#include "core/OverlayState.h"
#include "graphics/Color.h"
#include "ui/View.h"
#include "views/PromptComposer.h"

namespace brimlet {

// The prompt composer's card: an "Ask Orby" header line with the voice status, the microphone
// and send buttons; the multi-line prompt field (1 to 4 lines) over its placeholder; and the
// voice error, shown only once the voice is idle. Mint marks the voice states: the meter,
// "Listening", the microphone while recording and the card's border and glow.
//
// The send button shows "arrow.up" and submits while the draft has text, and "xmark" and
// closes while it is blank; it is disabled while the voice records or transcribes. Return
// submits (`PromptComposer::submitAskPrompt`); while transcribing the microphone and the field
// are disabled too. Main thread only.
struct OrbyPromptComposerView {
  static constexpr platform::Color mint = platform::Color::rgb(0.47, 0.96, 0.83);
  static constexpr platform::Color errorRed = platform::Color::rgb(1.0, 0.48, 0.42);

  OverlayState& state;
  PromptComposer composer;
  std::function<void()> onOrbyPromptVoiceToggle;

  platform::ui::View body() const;

 private:
  platform::ui::View headerLine() const;
  platform::ui::View voiceStatus() const;
  platform::ui::View microphoneButton() const;
  platform::ui::View sendButton() const;
  platform::ui::View inputArea() const;
  platform::ui::View errorRow() const;
  platform::ui::View cardBackground() const;
  platform::Color accessoryButtonFill() const;
  platform::Color accessoryButtonIcon() const;
};

}  // namespace brimlet
