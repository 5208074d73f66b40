#pragma once

#include <functional>

#include "ui/View.h"

namespace brimlet {

class OverlayState;

// The now-playing card at the top of the expanded panel: the artwork tile with its soft glow,
// the title and subtitle, previous / play-pause / next, the remaining time and a thin progress
// bar. The time text redraws every second while playing (every 5 s paused), the bar every
// 0.12 s (every 2 s paused). Each action runs once per press of its button. It only reads the
// model's now-playing members. Main thread only.
struct MusicPlayerView {
  const OverlayState& state;
  std::function<void()> onTogglePlay;
  std::function<void()> onNext;
  std::function<void()> onPrev;

  platform::ui::View body() const;

 private:
  platform::ui::View artworkBlock(bool glowPhase) const;
  platform::ui::View artworkImage() const;
  platform::ui::View trackBlock() const;
  platform::ui::View transportControls() const;
  platform::ui::View playPauseLabel() const;
  platform::ui::View timeText() const;
  platform::ui::View progressSection() const;
};

}  // namespace brimlet
