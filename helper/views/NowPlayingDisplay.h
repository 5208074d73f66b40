#pragma once

#include <optional>
#include <string>

#include "foundation/Date.h"

namespace brimlet {

class OverlayState;

// What the music views show of the now-playing fields. Main thread only (they read the model).

// The track's elapsed seconds at `date`: extrapolated at the rate while playing, between 0 and
// the duration; the stored value while paused.
double nowPlayingElapsed(const OverlayState& state, platform::Date date);

// The remaining time as "-M:SS" (minutes unbounded): none while the duration is not above 0,
// and none when the remaining time is not finite or too large to count in whole seconds.
std::optional<std::string> remainingTimeText(double duration, double elapsed);

// How far the track has played, 0...1; 0 while the duration is not above 0.
double playbackFraction(double duration, double elapsed);

// The trimmed title, or "Not Playing".
std::string displayTitle(const OverlayState& state);
// The trimmed artist, else the trimmed album, else "Playing" while playing and "" while paused.
std::string displaySubtitle(const OverlayState& state);

}  // namespace brimlet
