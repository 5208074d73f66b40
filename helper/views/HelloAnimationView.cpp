/*
 * Lays a `GlowingSnake` over the notch outline while the model asks for the hello, and drives its
 * `progress` from local state. The state starts at 0, and the attached task sets it to 1 after a
 * pause, inside an animation that moves the stroke. At 1 the snake's start and end coincide, which
 * is why nothing remains on screen.
 */
#include "views/HelloAnimationView.h"

#include "observation/Transaction.h"
#include "views/GlowingSnake.h"
#include "views/NotchOutlineShape.h"

namespace brimlet {

using platform::Color;
using namespace platform::ui;

View HelloAnimationView::body() const {
  // Held outside the `If`, so the progress belongs to the whole view and not to one showing of the
  // stroke.
  const auto progress = localState(0.0);
  return If(state.showHelloAnimation(), [&] {
    const OverlayMetrics metrics = state.metrics();
    const LinearGradient colors({{Color::systemBlue(), 0},
                                 {Color::systemPurple(), 0.2},
                                 {Color::systemPink(), 0.5},
                                 {Color::systemMint(), 0.7},
                                 {Color::systemBlue(), 1}},
                                UnitPoint::leading, UnitPoint::trailing);
    // With a delay of 0.8 the tail waits at the path's start until the head passes halfway; at 0.6
    // it has reached 0.2.
    return View(
               GlowingSnake{progress(), 0.8, colors, 2.5, 5,
                            NotchOutlineShape{metrics.topCornerRadius, metrics.bottomCornerRadius}})
        .allowsHitTesting(false)
        .task([progress]() -> platform::Task {
          // Cancelled or not, the sleep ends in the run: the stroke never stays half-drawn.
          co_await platform::sleepFor(platform::seconds(0.5));
          // Without the animation the progress would jump straight to 1, where the stretch is
          // empty, and no stroke would be seen.
          platform::withAnimation(platform::Animation::easeInOut(2.5), [&] { progress.set(1.0); });
        });
  });
}

}  // namespace brimlet
