/*
 * Draws three bars whose heights come from view-local phases, which are fractions of the full
 * height. A repeating timer replaces the phases while the model reports playback, and each bar's
 * spring, keyed on its own phase, carries it to the new height. Pausing changes how the phases are
 * drawn, not the phases themselves.
 */
#include "views/CompactMusicIndicator.h"

#include <algorithm>
#include <array>

#include "core/OverlayState.h"
#include "random/RandomSource.h"

namespace brimlet {

using namespace platform::ui;
using platform::Animation;
using platform::Color;

namespace {

using Phases = std::array<double, 3>;

// Heights for playback before the first timer tick: 3.6, 8.4 and 6 points.
constexpr Phases kInitialPhases{0.3, 0.7, 0.5};
// Indexed by bar, so it needs an entry for every phase.
constexpr Phases kDelays{0, 0.06, 0.12};
constexpr double kHeight = 12;

// Fresh relative heights, one range per bar.
Phases drawPhases() {
  auto& random = platform::randomSource();
  const double first = random.uniform(0.35, 0.9);
  const double second = random.uniform(0.5, 1.0);
  // The lowest possible draw, 0.25, gives 0.25 × 12 = 3 points, just the floor that `body`
  // applies.
  const double third = random.uniform(0.25, 0.85);
  return {first, second, third};
}

}  // namespace

View CompactMusicIndicator::body() const {
  const auto phases = localState(kInitialPhases);
  const bool playing = state.nowPlayingIsPlaying();
  return HStack(VerticalAlignment::center, 2.0,
                {ForEachIndex(phases(),
                              [&](std::size_t i, double phase) {
                                return Capsule(CornerStyle::continuous)
                                    .fill(Color::white(playing ? 0.55 : 0.15))
                                    .frame(2, playing ? std::max(phase * kHeight, 3.0) : 2)
                                    .animation(Animation::spring(0.28, 0.4).delayed(kDelays[i]),
                                               phase);
                              })})
      .frame({.height = kHeight})
      .animation(Animation::easeOut(0.45), playing)
      .onTimer(platform::seconds(0.36), platform::RunLoopModes::common(), [this, phases] {
        // Asks the model at each tick instead of using the `playing` value captured at render; a
        // paused tick leaves the phases untouched.
        if (state.nowPlayingIsPlaying()) phases.set(drawPhases());
      });
}

}  // namespace brimlet
