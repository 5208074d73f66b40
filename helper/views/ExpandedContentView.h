#pragma once

#include <functional>
#include <string>

#include "core/OverlayState.h"
#include "ui/View.h"
#include "views/PromptComposer.h"

namespace brimlet {

// The overlay's content in the expanded phase: a header (the now-playing card, or Orby's eyes
// with an "Ask Orby" button while nothing plays), then today's calendar, the shelf and the
// host's tasks, each below a hairline and only when it has something to show; a small dismiss
// button sits over the top-trailing corner. "Ask Orby" opens the prompt composer in place of
// the header, and the sections step aside until it closes.
//
// Inputs, all plain:
// - `state`: the model; every published change re-renders the view.
// - `onCloseRequested`: the dismiss button was pressed (the composer is not closed first: the
//   caller ends the expanded phase, which discards this view).
// - `onOrbyPromptSubmitted(prompt)`: the composer sent a prompt; `prompt` is the draft trimmed
//   of white space and line breaks at both ends, never empty.
// - `onOrbyPromptVoiceToggle`: the composer's microphone button was pressed (start or stop the
//   prompt capture; the model's voice members reflect what follows).
// - `onTaskTapped(id)`: a task chip was tapped; `id` is the task's id.
// The music buttons post "orbyMusicTogglePlay", "orbyMusicNext" and "orbyMusicPrev" on the
// default notification centre, once per press.
//
// The panel is laid out at the content width of the expanded phase (the model's interaction
// width less the 15-point margins on either side), so one-line texts are cut there instead of
// widening the panel. Whether the composer is open is the view's own state: a new expansion
// starts with it closed. Main thread only; the model outlives the view.
struct ExpandedContentView {
  OverlayState& state;
  std::function<void()> onCloseRequested;
  std::function<void(const std::string&)> onOrbyPromptSubmitted;
  std::function<void()> onOrbyPromptVoiceToggle;
  std::function<void(const std::string&)> onTaskTapped;

  // The margins the root view keeps around the content of the open phases.
  static constexpr platform::ui::EdgeInsets margins{6, 15, 12, 15};
  // The width the panel's content is laid out in.
  static double contentWidth(const OverlayScreenProfile& profile);

  platform::ui::View body() const;

 private:
  platform::ui::View headerRow(const PromptComposer& composer) const;
  platform::ui::View defaultHeaderContent(const PromptComposer& composer) const;
  platform::ui::View quickActionButton(const PromptComposer& composer) const;
  platform::ui::View dismissButton() const;
  platform::ui::View sectionDivider() const;
  std::vector<platform::ui::View> sections() const;
  platform::ui::View orbyFaceComposer(const PromptComposer& composer) const;
  platform::ui::View composerEyesRow() const;
};

}  // namespace brimlet
