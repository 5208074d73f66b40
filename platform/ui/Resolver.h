#pragma once

#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ui/Element.h"

namespace platform::ui::detail {

// What evaluation reads from, and records into, the hosting view.
struct ResolveContext {
  // View-local state slots per component identity; components seen are recorded in `live`.
  std::unordered_map<ElementId, std::vector<std::shared_ptr<StateBoxBase>>>* states = nullptr;
  std::unordered_set<ElementId>* liveComponents = nullptr;
  // Keyed lists whose duplicate ids were already reported: each is reported once.
  std::unordered_set<ElementId>* listsWithDuplicateIds = nullptr;
  std::weak_ptr<UpdateSink> sink;
  const std::unordered_set<ElementId>* pressedButtons = nullptr;
  // Values of `.animation(_, value)` at the previous evaluation, and now.
  const std::unordered_map<ElementId, ValueKey>* previousAnimationKeys = nullptr;
  std::unordered_map<ElementId, ValueKey>* animationKeys = nullptr;
  // The animation of the transaction that caused this evaluation.
  std::optional<Animation> transaction;
  // The platform view for a host at this place: made at its first evaluation, then kept.
  std::function<std::shared_ptr<PlatformView>(ElementId, const PlatformViewNode&)> platformView;
  // The date a timeline shows: its schedule's latest tick.
  std::function<WallSeconds(ElementId, double interval)> timelineDate;
  // A partial evaluation: the previous evaluation's elements and the identities on the way to
  // the components whose view state changed. Elsewhere a view made of the same node (or a
  // component of an equal value) in an equal environment takes over its previous subtree.
  // Null: everything is evaluated.
  const std::unordered_map<ElementId, Element*>* previous = nullptr;
  const std::unordered_set<ElementId>* changedPaths = nullptr;
  const std::unordered_set<ElementId>* changedComponents = nullptr;  // they build again
  // For animatable components: the values to draw now, when an animation is under way.
  std::function<std::optional<AnimatableData>(ElementId, const AnimatableData&)> presentedData;
};

// Evaluates a view tree into an ElementTree: calls component bodies with their state slots,
// gives every element its identity and inherited environment, and decides which animation
// each element's changes take. Main thread only.
class Resolver {
 public:
  Resolver(ResolveContext& context, ElementTree& tree) : ctx_(context), tree_(tree) {}

  Element* resolveRoot(const View& root, const Environment& rootEnvironment);
  // A geometry reader's content for the size it was given (called from layout).
  void buildGeometryContent(Element& reader, Size size);

 private:
  struct Scope {
    const Environment* env;
    std::optional<Animation> animation;
  };
  Element* resolve(const View& view, Element* parent, ElementId id, const Scope& scope);
  // The previous element with this identity when it shows the same view unchanged (for a
  // component on a changed path: its previous body still holds).
  const Element* unchanged(const Node& node, ElementId id, const Scope& scope,
                           bool onChangedPath) const;
  Element* takeOver(const Element& old, const Node& node, Element* parent, const Scope& scope);
  void resolveChildren(const std::vector<View>& views, Element& parent, const Scope& scope);
  void addFlattened(const View& view, ElementId segment, Element& parent, const Scope& scope,
                    std::unordered_set<ElementId>& seen);
  void reportDuplicateIds(ElementId list);
  const Environment* derive(const Environment* base, const EnvironmentNode& node);
  const Environment* withStackAxis(const Environment* base, std::optional<StackNode::Axis> axis);

  ResolveContext& ctx_;
  ElementTree& tree_;
};

}  // namespace platform::ui::detail
