/*
 * Turns an element into the numbers that can animate, and back into what is drawn at one instant.
 * `forEachTarget` reports an element's channels with their targets; the `presented...` functions
 * and `localTransform` pass the same targets through `presentedValue` and convert the answer into
 * a frame, transform, opacity or paint. Both sides must pack a channel in the same order, since
 * values are read back by index. Nothing is stored here.
 */
#include "ui/Presentation.h"

#include <cmath>

namespace platform::ui::detail {
namespace {

Values frameValues(const Rect& r) {
  return Values::of({r.origin.x, r.origin.y, r.size.width, r.size.height});
}

Values colorValues(const Color& c) {
  return Values::of({c.red, c.green, c.blue, c.opacity});
}

// A shape's own paint wins; everything else takes the environment's foreground. The reference
// points into the element or its environment, so it must not outlive them.
const Paint& paintOf(const Element& e) {
  if (e.kind == NodeKind::shape) {
    const auto& shape = e.as<ShapeNode>();
    if (shape.paint) return *shape.paint;
  }
  return e.env->foreground;
}

// The stops of a two-stop gradient, the most that fit one channel; other gradients jump.
const std::vector<GradientStop>* twoStops(const Paint& paint) {
  // The result points into `paint` and is null for a solid colour or any other number of stops,
  // which callers take as no gradient channel.
  const std::vector<GradientStop>* stops = nullptr;
  if (const auto* g = std::get_if<LinearGradient>(&paint)) stops = &g->stops;
  if (const auto* g = std::get_if<RadialGradient>(&paint)) stops = &g->stops;
  return stops && stops->size() == 2 ? stops : nullptr;
}

// Needs two stops, so callers check with `twoStops` first. Indices 0 to 3 hold the first colour
// and 4 to 7 the second; locations are not part of the channel.
Values gradientValues(const std::vector<GradientStop>& stops) {
  const Color& a = stops[0].color;
  const Color& b = stops[1].color;
  return Values::of({a.red, a.green, a.blue, a.opacity, b.red, b.green, b.blue, b.opacity});
}

Values shapeData(const Element& e) {
  const AnimatableData data = e.as<ShapeNode>().shape.animatableData();
  Values v;
  for (double d : data) {
    // A channel has a fixed capacity; numbers beyond it are dropped.
    if (v.n == v.v.size()) break;
    v.v[v.n++] = d;
  }
  return v;
}

}  // namespace

void forEachTarget(const Element& e, const std::function<void(Channel, const Values&)>& visit) {
  visit(Channel::frame, frameValues(e.frame));
  switch (e.kind) {
    case NodeKind::offset: {
      const auto& n = e.as<ValueNode>();
      visit(Channel::offset, Values::of({n.x, n.y}));
      break;
    }
    case NodeKind::scale: {
      const auto& n = e.as<ValueNode>();
      visit(Channel::scale, Values::of({n.x, n.y}));
      break;
    }
    case NodeKind::rotation:
      visit(Channel::rotation, Values::of({e.as<ValueNode>().x}));
      break;
    case NodeKind::opacity:
      visit(Channel::opacity, Values::of({e.as<ValueNode>().x}));
      break;
    case NodeKind::blur:
      visit(Channel::blur, Values::of({e.as<ValueNode>().x}));
      break;
    case NodeKind::shadow: {
      const auto& n = e.as<ShadowNode>();
      visit(Channel::shadow, Values::of({n.color.red, n.color.green, n.color.blue, n.color.opacity,
                                         n.radius, n.x, n.y}));
      break;
    }
    case NodeKind::shape: {
      const auto& n = e.as<ShapeNode>();
      // A solid paint reports the colour channel and a two-stop gradient the gradient channel, so
      // a shape has at most one of them.
      if (const auto* c = std::get_if<Color>(&paintOf(e))) visit(Channel::color, colorValues(*c));
      if (const auto* stops = twoStops(paintOf(e)))
        visit(Channel::gradient, gradientValues(*stops));
      if (n.style != ShapeNode::Style::fill)
        visit(Channel::strokeWidth, Values::of({n.stroke.lineWidth}));
      visit(Channel::trim, Values::of({n.shape.trimFrom(), n.shape.trimTo()}));
      const Values data = shapeData(e);
      if (data.n) visit(Channel::shapeData, data);
      break;
    }
    case NodeKind::text:
    case NodeKind::symbol:
    case NodeKind::textField:
      if (const auto* c = std::get_if<Color>(&paintOf(e))) visit(Channel::color, colorValues(*c));
      break;
    case NodeKind::component: {
      const auto& data = e.as<ComponentNode>().body.data;
      if (!data.empty()) {
        Values v;
        for (double d : data)
          if (v.n < v.v.size()) v.v[v.n++] = d;
        visit(Channel::componentData, v);
      }
      break;
    }
    case NodeKind::transition:
      // The target is the constant 1, fully present; another value can come only from the engine
      // while the view comes or goes.
      visit(Channel::transition, Values::of({1}));
      break;
    default:
      break;
  }
}

std::optional<Values> targetOf(const Element& e, Channel channel) {
  // Stays empty when the element does not report the channel, as with opacity on a text element.
  std::optional<Values> found;
  forEachTarget(e, [&](Channel c, const Values& v) {
    if (c == channel) found = v;
  });
  return found;
}

Values presentedValue(const Element& e, Channel channel, const Values& target,
                      const PresentContext& ctx) {
  return ctx.engine ? ctx.engine->presented(e.id, channel, target, ctx.now) : target;
}

Rect presentedFrame(const Element& e, const PresentContext& ctx) {
  if (!ctx.engine || !ctx.engine->hasAnimations()) return e.frame;
  const Values v = presentedValue(e, Channel::frame, frameValues(e.frame), ctx);
  return Rect(v[0], v[1], v[2], v[3]);
}

AffineTransform localTransform(const Element& e, const PresentContext& ctx) {
  const Rect f = presentedFrame(e, ctx);
  const AffineTransform origin = AffineTransform::translation(f.origin.x, f.origin.y);
  // Moves the anchor to the origin, applies `t`, moves it back, then adds the frame's origin. With
  // a frame 100 wide at x 20, a centre anchor and a scale of 2, the right edge goes from 100 to
  // 50, 100 and 150, and ends at 170 in the parent.
  auto aboutAnchor = [&](UnitPoint anchor, const AffineTransform& t) {
    const Point a = anchor.in(Rect(0, 0, f.size.width, f.size.height));
    return AffineTransform::translation(-a.x, -a.y)
        .concatenating(t)
        .concatenating(AffineTransform::translation(a.x, a.y))
        .concatenating(origin);
  };
  switch (e.kind) {
    case NodeKind::offset: {
      const auto& n = e.as<ValueNode>();
      const Values v = presentedValue(e, Channel::offset, Values::of({n.x, n.y}), ctx);
      return AffineTransform::translation(v[0], v[1]).concatenating(origin);
    }
    case NodeKind::scale: {
      const auto& n = e.as<ValueNode>();
      const Values v = presentedValue(e, Channel::scale, Values::of({n.x, n.y}), ctx);
      return aboutAnchor(n.anchor, AffineTransform::scale(v[0], v[1]));
    }
    case NodeKind::rotation: {
      const auto& n = e.as<ValueNode>();
      const Values v = presentedValue(e, Channel::rotation, Values::of({n.x}), ctx);
      return aboutAnchor(n.anchor, AffineTransform::rotation(v[0]));
    }
    case NodeKind::transition: {
      const auto& t = e.as<TransitionNode>().transition;
      if (!t.scale) return origin;
      const double q = presentedValue(e, Channel::transition, Values::of({1}), ctx)[0];
      // At 1 or beyond the view has its full size, so an overshooting animation does not enlarge
      // it.
      if (q >= 1) return origin;
      // Runs from `*t.scale` to 1 as `q` goes from 0 to 1: a scale of 0.5 at q = 0.5 gives 0.75.
      const double s = *t.scale + (1 - *t.scale) * q;
      return aboutAnchor(t.anchor, AffineTransform::scale(s, s));
    }
    default:
      return origin;
  }
}

Transition transitionOf(const Element& carrier) {
  return carrier.kind == NodeKind::transition ? carrier.as<TransitionNode>().transition
                                              : Transition::opacity();
}

double presentedOpacity(const Element& e, const PresentContext& ctx) {
  // An inserted or removed view fades by its `.transition`, or, without one, by default.
  const double fade =
      std::clamp(presentedValue(e, Channel::transition, Values::of({1}), ctx)[0], 0.0, 1.0);
  if (e.kind == NodeKind::transition) return e.as<TransitionNode>().transition.fades ? fade : 1;
  // The two factors multiply: an opacity node at 0.5 with a fade of 0.4 gives 0.2.
  const double own =
      e.kind == NodeKind::opacity
          ? presentedValue(e, Channel::opacity, Values::of({e.as<ValueNode>().x}), ctx)[0]
          : 1;
  return own * fade;
}

Paint presentedPaint(const Element& e, const PresentContext& ctx) {
  const Paint& paint = paintOf(e);
  if (!ctx.engine || !ctx.engine->hasAnimations()) return paint;
  if (const auto* c = std::get_if<Color>(&paint)) {
    const Values v = presentedValue(e, Channel::color, colorValues(*c), ctx);
    return Color{v[0], v[1], v[2], v[3]};
  }
  // Only shapes report a gradient channel, so gradient text or symbols return their paint as it
  // is.
  const auto* stops = e.kind == NodeKind::shape ? twoStops(paint) : nullptr;
  if (!stops) return paint;
  const Values v = presentedValue(e, Channel::gradient, gradientValues(*stops), ctx);
  // Works on a copy, because `paint` refers to the element's own value. Only the two colours
  // change; locations and geometry stay at the target.
  Paint presented = paint;
  auto apply = [&](std::vector<GradientStop>& s) {
    s[0].color = Color{v[0], v[1], v[2], v[3]};
    s[1].color = Color{v[4], v[5], v[6], v[7]};
  };
  if (auto* g = std::get_if<LinearGradient>(&presented)) apply(g->stops);
  if (auto* g = std::get_if<RadialGradient>(&presented)) apply(g->stops);
  return presented;
}

}  // namespace platform::ui::detail
