/*
 * Finds the element that takes a point by descending from the root, mapping the point into each
 * element's own coordinates as currently presented, running animations included. Clips, scroll
 * views, content shapes and invisible elements can refuse a whole subtree; otherwise children are
 * asked before their parent. The links pushed on the way to the taker remain as the chain.
 */
#include <cmath>

#include "ui/Host.h"

namespace platform::ui::detail {
namespace {

double distanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // t is the projection of p along the segment, 0 at a and 1 at b. The clamp makes points beyond
  // an end measure to that end, and a zero-length segment measures to a.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool nearOutline(const Path& path, Point p, double halfWidth) {
  for (const auto& poly : path.flattened()) {
    const auto& pts = poly.points;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
      if (distanceToSegment(p, pts[i], pts[i + 1]) <= halfWidth) return true;
    // The loop joins consecutive points only, so a closed polygon's last edge, back to its first
    // point, is tested here.
    if (poly.closed && pts.size() > 1 && distanceToSegment(p, pts.back(), pts.front()) <= halfWidth)
      return true;
  }
  return false;
}

Rect ownBounds(const Element& e, const PresentContext& ctx) {
  const Rect f = presentedFrame(e, ctx);
  return Rect(0, 0, f.size.width, f.size.height);
}

bool leafTakes(const Element& e, Point q, const PresentContext& ctx) {
  const Rect bounds = ownBounds(e, ctx);
  switch (e.kind) {
    case NodeKind::shape: {
      const auto& node = e.as<ShapeNode>();
      const Path path = node.shape.path(bounds);
      if (node.style == ShapeNode::Style::fill) return path.contains(q, node.evenOdd);
      // A stroke is centred on its outline: with a line width of 4, points up to 2 away on either
      // side count.
      return nearOutline(path, q, node.stroke.lineWidth / 2);
    }
    case NodeKind::text:
    case NodeKind::symbol:
    case NodeKind::image:
    case NodeKind::textField:
    case NodeKind::platformView:
      return bounds.contains(q);
    default:
      return false;
  }
}

// Children in the order input reaches them: the topmost drawn first.
std::vector<Element*> inputOrder(const Element& e) {
  std::vector<Element*> order;
  switch (e.kind) {
    case NodeKind::overlay:
      if (e.children.size() > 1) order = {e.children[1], e.children[0]};
      break;
    case NodeKind::background:
      if (e.children.size() > 1) order = {e.children[0], e.children[1]};
      break;
    case NodeKind::mask:
      // Only the content can be hit; the mask's own view is left out.
      if (!e.children.empty()) order = {e.children[0]};
      break;
    default:
      order.assign(e.children.rbegin(), e.children.rend());
      break;
  }
  return order;
}

// `boxTaker`: a kind of element that takes every point of its box (hover and drop targets).
bool hitElement(Element& e, const AffineTransform& parentToHost, Point p, const PresentContext& ctx,
                std::optional<NodeKind> boxTaker, std::vector<HitLink>& chain) {
  if (e.kind == NodeKind::hitTesting && !e.as<ValueNode>().flag) return false;
  if (presentedOpacity(e, ctx) <= 0) return false;
  const AffineTransform m = localTransform(e, ctx).concatenating(parentToHost);
  // A transform that collapses the element, such as a scale of 0, has no inverse to map the point
  // with, so the subtree is skipped.
  if (!m.isInvertible()) return false;
  const Point q = m.inverted().apply(p);
  const Rect bounds = ownBounds(e, ctx);
  if (e.kind == NodeKind::contentShape &&
      !e.as<ShapeModifierNode>().shape.path(bounds).contains(q)) {
    return false;
  }
  if (e.kind == NodeKind::clip && !e.as<ShapeModifierNode>().shape.path(bounds).contains(q))
    return false;
  if (e.kind == NodeKind::scroll && !bounds.contains(q)) return false;
  // Pushed before the children so that the chain runs from the root inwards; popped below when
  // nothing here takes the point.
  chain.push_back({&e, m});
  for (Element* c : inputOrder(e))
    if (hitElement(*c, m, p, ctx, boxTaker, chain)) return true;
  // A content shape that gets this far already contains the point, so it takes it even where no
  // child does.
  if (e.kind == NodeKind::contentShape || leafTakes(e, q, ctx)) return true;
  if (e.kind == boxTaker && bounds.contains(q)) return true;
  chain.pop_back();
  return false;
}

}  // namespace

std::vector<HitLink> Host::hitChain(Point p, std::optional<NodeKind> boxTaker) const {
  std::vector<HitLink> chain;
  if (tree && tree->root)
    hitElement(*tree->root, AffineTransform(), p, presentContext(), boxTaker, chain);
  return chain;
}

}  // namespace platform::ui::detail
