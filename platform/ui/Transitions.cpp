#include "ui/Host.h"

namespace platform::ui::detail {
namespace {

constexpr ValueKey kGhostSalt = 0x6405;

// Wrappers through which a view's `.transition` still applies to the whole view.
bool passesTransitionThrough(const Element& e) {
  if (e.children.size() != 1) return false;
  switch (e.kind) {
    case NodeKind::component:
    case NodeKind::conditional:
      return true;
    case NodeKind::overlay:
    case NodeKind::background:
    case NodeKind::mask:
      return false;
    default:
      return isModifier(e.kind);
  }
}

// The element that carries an arriving or departing view's transition: the first `.transition`
// down its chain of single-content wrappers, else the view itself (which then fades).
const Element& transitionCarrier(const Element& view) {
  for (const Element* at = &view;; at = at->children[0]) {
    if (at->kind == NodeKind::transition) return *at;
    if (!passesTransitionThrough(*at)) return view;
  }
}

// A view that arrived or left in this update: its parent is in both trees.
bool isArrivalOrDeparture(const Element& e, const std::unordered_map<ElementId, Element*>& before,
                          const std::unordered_map<ElementId, Element*>& after) {
  return e.parent && before.contains(e.parent->id) && after.contains(e.parent->id) &&
         !isEmptyElement(e);
}

}  // namespace

void Host::startTransitions(const std::unordered_map<ElementId, Element*>& previous,
                            const std::shared_ptr<ElementTree>& previousTree, Instant t) {
  if (previous.empty()) return;
  // Arrivals fade (or scale) in; one whose departure is still on screen turns back from there.
  for (auto& e : tree->elements()) {
    if (previous.contains(e.id) || !isArrivalOrDeparture(e, previous, index)) continue;
    const Element& carrier = transitionCarrier(e);
    if (!carrier.animation) continue;
    double from = 0;
    const ElementId ghostKey = combineKeys(carrier.id, kGhostSalt);
    for (const auto& g : ghosts)
      if (g.key == ghostKey)
        from = engine.presented(ghostKey, Channel::transition, Values::of({0}), t)[0];
    engine.animateFrom(carrier.id, Channel::transition, Values::of({from}), Values::of({1}),
                       *carrier.animation, t);
  }
  std::erase_if(ghosts, [&](const Ghost& g) {
    return index.contains(g.element->id) || !index.contains(g.attachedTo);
  });
  // Departures stay on screen, frozen, while they fade (or scale) out from what is shown now.
  for (const auto& [id, old] : previous) {
    if (index.contains(id) || !isArrivalOrDeparture(*old, previous, index)) continue;
    const Element* attach = index.at(old->parent->id);
    if (!attach->animation) continue;
    const Element& carrier = transitionCarrier(*old);
    AffineTransform toAttached;
    for (const Element* a = &carrier; a != old; a = a->parent)
      toAttached = toAttached.concatenating(localTransform(*a->parent, PresentContext{}));
    const double from = engine.presented(carrier.id, Channel::transition, Values::of({1}), t)[0];
    const ElementId key = combineKeys(carrier.id, kGhostSalt);
    engine.animateFrom(key, Channel::transition, Values::of({from}), Values::of({0}),
                       *attach->animation, t);
    ghosts.push_back({previousTree, &carrier, attach->id, toAttached, key});
  }
  for (const auto& g : ghosts) engine.keep(g.key, Channel::transition);
  for (const auto& e : tree->elements())
    if (engine.isAnimating(e.id, Channel::transition)) engine.keep(e.id, Channel::transition);
}

}  // namespace platform::ui::detail
