#pragma once

#include "ui/View.h"

namespace brimlet {

class OverlayState;

// Three small bars at the trailing edge of the alive island while there is now-playing
// content. While the media plays, every 0.36 s the bars take fresh random heights and spring
// to them, each a little after the one before; paused, they rest dim at 2 points and keep
// their heights for the next start. Main thread only.
struct CompactMusicIndicator {
  const OverlayState& state;

  platform::ui::View body() const;
};

}  // namespace brimlet
