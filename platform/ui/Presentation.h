#pragma once

#include <functional>
#include <optional>

#include "graphics/AffineTransform.h"
#include "ui/AnimationEngine.h"
#include "ui/Element.h"

namespace platform::ui::detail {

// Calls `visit` with every animatable channel of `e` and the value its layout and node ask for.
void forEachTarget(const Element& e, const std::function<void(Channel, const Values&)>& visit);
// The one target of a channel (the frame, or the node's value for that channel).
std::optional<Values> targetOf(const Element& e, Channel channel);

// The transition a view that comes or goes applies at `carrier` (see Host::startTransitions):
// the carrier's own `.transition`, else a fade.
Transition transitionOf(const Element& carrier);

// What is on screen at an instant: targets overridden by running animations. `engine` may be
// null (no animations: everything at its target).
struct PresentContext {
  const AnimationEngine* engine = nullptr;
  Instant now{};
};

Values presentedValue(const Element& e, Channel channel, const Values& target,
                      const PresentContext& ctx);
Rect presentedFrame(const Element& e, const PresentContext& ctx);
// Maps the element's own coordinates to its parent's: its frame's origin plus its transform
// (offset, scale, rotation, a running transition's scale).
AffineTransform localTransform(const Element& e, const PresentContext& ctx);
// The opacity this element applies to its content (opacity nodes, fading transitions); 1 else.
double presentedOpacity(const Element& e, const PresentContext& ctx);
// The paint of a shape, text or symbol, with an animated colour applied.
Paint presentedPaint(const Element& e, const PresentContext& ctx);

}  // namespace platform::ui::detail
