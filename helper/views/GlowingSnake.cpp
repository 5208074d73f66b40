/*
 * Trims an outline to a moving stretch and strokes it in layers. The animation system hands
 * interpolated values to `setAnimatableData`, and `body` then works out the stretch again from the
 * new `progress`.
 */
#include "views/GlowingSnake.h"

namespace brimlet {

using namespace platform::ui;

GlowingSnake::Stretch GlowingSnake::visibleStretch() const {
  const double p = progress, d = delay;
  // With a delay of 0.2, a head at 0.5 has its tail at 0.3 and a head at 0.9 has it at 0.8; both
  // formulas give 0.6 at the switch, 0.8, so the tail does not jump. With a delay of 0.8, a head
  // at 0.3 already takes the first branch and gives -0.4.
  const double start = p > 1 - d ? 2 * p - 1 : p > d ? p - d : 0;
  return {start, p};
}

View GlowingSnake::body() const {
  const Stretch stretch = visibleStretch();
  const Shape visible = shape.trim(stretch.start, stretch.end);
  const StrokeStyle glow{lineWidth, LineCap::round, LineJoin::miter, 10, {}, 0};
  StrokeStyle core = glow;
  core.lineWidth = lineWidth * 0.5;
  return ZStack({visible.stroke(fill, core), visible.stroke(fill, glow).blur(blurRadius),
                 visible.stroke(fill, glow).blur(blurRadius * 0.5)});
}

void GlowingSnake::setAnimatableData(const AnimatableData& data) {
  // Empty data leaves the current progress as it is.
  if (!data.empty()) progress = data[0];
}

}  // namespace brimlet
