/*
 * Turns a tree of views into elements by recursion from the root, giving each element an id
 * derived from its parent's id and its place, key or branch. Environment and animation travel down
 * in a `Scope` that a node may replace for its content. In a partial evaluation, a subtree that
 * still matches the previous one is copied instead of evaluated. While a component body builds, a
 * per-thread pointer names its state scope. Geometry readers are left without children here and
 * get them through `buildGeometryContent`, once a size is known.
 */
#include "ui/Resolver.h"
#include "io/DiagnosticLog.h"

namespace platform::ui::detail {
namespace {

thread_local StateScope* currentScope = nullptr;

// Restores the scope that was current before, not null, so guards can nest, and the destructor
// does so even when a body throws.
class ScopeGuard {
 public:
  explicit ScopeGuard(StateScope* scope) : previous_(currentScope) { currentScope = scope; }
  ~ScopeGuard() { currentScope = previous_; }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  StateScope* previous_;
};

}  // namespace

// Null when no component body is being built on this thread.
StateScope* currentStateScope() {
  return currentScope;
}

void logStateMismatch() {
  DiagnosticLog("[ui] ")("view state slot changed type; the state starts over");
}

// A group without children counts as empty, since the loop finds nothing to object to. A wrapper
// is as empty as its content, but one whose content is null counts as not empty.
bool isEmptyElement(const Element& e) {
  switch (e.kind) {
    case NodeKind::empty:
      return true;
    case NodeKind::group: {
      for (const auto* c : e.children)
        if (!isEmptyElement(*c)) return false;
      return true;
    }
    case NodeKind::conditional:
    case NodeKind::component:
    case NodeKind::environment:
    case NodeKind::animation:
    case NodeKind::transition:
    case NodeKind::identity:
    case NodeKind::name:
    case NodeKind::appear:
    case NodeKind::disappear:
    case NodeKind::change:
    case NodeKind::task:
    case NodeKind::timer:
    case NodeKind::timeline:
    case NodeKind::opacity:
    case NodeKind::hitTesting:
      return e.content() && isEmptyElement(*e.content());
    default:
      return false;
  }
}

Element* Resolver::resolveRoot(const View& root, const Environment& rootEnvironment) {
  Scope scope{tree_.environment(rootEnvironment), ctx_.transaction};
  tree_.retain(root);
  tree_.root = resolve(root, nullptr, stringKey("root"), scope);
  return tree_.root;
}

const Environment* Resolver::derive(const Environment* base, const EnvironmentNode& node) {
  Environment env = *base;
  if (node.font) env.font = *node.font;
  if (node.foreground) env.foreground = *node.foreground;
  if (node.lineLimit) env.lineLimit = *node.lineLimit;
  // Disabling accumulates downwards: with `enabled` already false, a nested `disabled` of false
  // gives false && true, so an inner view cannot enable itself again.
  if (node.disabled) env.enabled = env.enabled && !*node.disabled;
  if (node.buttonStyle) env.buttonStyle = std::make_shared<const ButtonStyle>(*node.buttonStyle);
  return tree_.environment(std::move(env));
}

const Environment* Resolver::withStackAxis(const Environment* base,
                                           std::optional<StackNode::Axis> axis) {
  // Returning the same pointer avoids registering another environment when the axis does not
  // change.
  if (base->stackAxis == axis) return base;
  Environment env = *base;
  env.stackAxis = axis;
  return tree_.environment(std::move(env));
}

void Resolver::reportDuplicateIds(ElementId list) {
  // Lists are evaluated again and again (several times a second while something animates).
  if (ctx_.listsWithDuplicateIds && !ctx_.listsWithDuplicateIds->insert(list).second) return;
  DiagnosticLog("[ui] ")("ForEach: duplicate id; told apart by position");
}

// Groups get no element of their own here: their items become direct children of `parent`, however
// deeply nested. `seen` is shared through the recursion, so item segments stay distinct across the
// whole flattened list.
void Resolver::addFlattened(const View& view, ElementId segment, Element& parent,
                            const Scope& scope, std::unordered_set<ElementId>& seen) {
  if (view.node().kind == NodeKind::group) {
    const auto& group = static_cast<const GroupNode&>(view.node());
    for (const auto& [key, item] : group.items) {
      ElementId itemSegment = combineKeys(segment, key);
      // The first item with a key keeps the plain segment S; later ones try S combined with 1, 2
      // and so on until one is free. Three items with the same key get S, (S,1) and (S,2), and the
      // report is made on the first collision. Duplicates are thus matched by order, so swapping
      // two of them swaps their identities.
      for (ValueKey n = 1; !seen.insert(itemSegment).second; ++n) {
        if (n == 1) reportDuplicateIds(combineKeys(parent.id, segment));
        itemSegment = combineKeys(combineKeys(segment, key), n);
      }
      addFlattened(item, itemSegment, parent, scope, seen);
    }
    return;
  }
  if (Element* child = resolve(view, &parent, combineKeys(parent.id, segment), scope))
    parent.children.push_back(child);
}

void Resolver::resolveChildren(const std::vector<View>& views, Element& parent,
                               const Scope& scope) {
  std::unordered_set<ElementId> seen;
  // Views without keys are identified by index, so inserting one in front shifts the identities of
  // those after it.
  for (std::size_t i = 0; i < views.size(); ++i)
    addFlattened(views[i], combineKeys(0x5eULL, i), parent, scope, seen);
}

// Null means the node has to be evaluated, which is also the answer in a full evaluation.
// `onChangedPath` states which side of `changedPaths` the id must be on: false to reuse a whole
// subtree, true to reuse just a component's body.
const Element* Resolver::unchanged(const Node& node, ElementId id, const Scope& scope,
                                   bool onChangedPath) const {
  if (!ctx_.changedPaths || ctx_.changedPaths->contains(id) != onChangedPath) return nullptr;
  auto it = ctx_.previous->find(id);
  if (it == ctx_.previous->end()) return nullptr;
  const Element& old = *it->second;
  if (old.kind != node.kind || !(*old.env == *scope.env)) return nullptr;
  if (old.node == &node) return &old;
  if (node.kind != NodeKind::component) return nullptr;
  const auto& now = static_cast<const ComponentNode&>(node).body;
  const auto& before = old.as<ComponentNode>().body;
  // The comparison functions must be the same one before it is called, because the values are
  // passed as untyped pointers and may be of different types.
  const bool same = now.sameValue && now.sameValue == before.sameValue &&
                    now.sameValue(now.value.get(), before.value.get());
  return same ? &old : nullptr;
}

Element* Resolver::takeOver(const Element& old, const Node& node, Element* parent,
                            const Scope& scope) {
  Element& e = tree_.make();
  e.id = old.id;
  e.kind = old.kind;
  e.node = &node;
  e.parent = parent;
  e.env = scope.env;
  e.animation = scope.animation;
  e.isPressed = old.isPressed;
  // Kept together with the copied children, so layout does not rebuild a reader's content when the
  // size is the same.
  e.geometryBuiltFor = old.geometryBuiltFor;
  // Shares ownership of the built nodes that the copied children point into.
  e.made = old.made;
  e.platformView = old.platformView;
  e.frame = old.frame;
  e.cache = old.cache;
  e.cacheCount = old.cacheCount;
  e.cacheNext = old.cacheNext;
  // Components in a copied subtree are not evaluated, so they must be recorded as live here.
  if (e.kind == NodeKind::component) ctx_.liveComponents->insert(e.id);
  // Without this the next evaluation would find no earlier key for the node, and a change of value
  // would not start its animation.
  if (e.kind == NodeKind::animation) (*ctx_.animationKeys)[e.id] = e.as<AnimationNode>().key;
  e.children.reserve(old.children.size());
  for (const Element* c : old.children) {
    const Scope inner{tree_.environmentLike(c->env, old.env, e.env), scope.animation};
    e.children.push_back(takeOver(*c, *c->node, &e, inner));
  }
  return &e;
}

Element* Resolver::resolve(const View& view, Element* parent, ElementId id, const Scope& scope) {
  const Node& node = view.node();
  // The name is part of the identity, so a different component in the same place does not pick up
  // the state slots of the one before.
  if (node.kind == NodeKind::component)
    id = combineKeys(id, stringKey(static_cast<const ComponentNode&>(node).name));
  // A new key changes the ids of everything below, which makes the content start with fresh state.
  if (node.kind == NodeKind::identity)
    id = combineKeys(id, combineKeys(0x1dULL, static_cast<const IdentityNode&>(node).key));
  // The id must be final by now, as it is what the previous element is looked up by.
  if (const Element* old = unchanged(node, id, scope, false))
    return takeOver(*old, node, parent, scope);
  Element& e = tree_.make();
  e.kind = node.kind;
  e.node = &node;
  e.parent = parent;
  e.env = scope.env;
  e.id = id;
  e.animation = scope.animation;

  auto resolveContent = [&](const View& child, const Scope& childScope, ValueKey segment = 0) {
    if (Element* c = resolve(child, &e, combineKeys(e.id, segment), childScope))
      e.children.push_back(c);
  };

  if (node.kind == NodeKind::platformView) {
    e.platformView = ctx_.platformView(e.id, static_cast<const PlatformViewNode&>(node));
    return &e;
  }
  if (isLeaf(node.kind)) return &e;
  switch (node.kind) {
    case NodeKind::stack: {
      const auto& stack = static_cast<const StackNode&>(node);
      const auto axis = stack.axis == StackNode::Axis::depth
                            ? std::nullopt
                            : std::optional<StackNode::Axis>(stack.axis);
      resolveChildren(stack.children, e, {withStackAxis(scope.env, axis), scope.animation});
      break;
    }
    case NodeKind::scroll: {
      const auto& scroll = static_cast<const ScrollNode&>(node);
      resolveContent(scroll.content, {withStackAxis(scope.env, std::nullopt), scope.animation});
      break;
    }
    case NodeKind::grid: {
      const auto& grid = static_cast<const GridNode&>(node);
      resolveChildren(grid.items, e, {withStackAxis(scope.env, std::nullopt), scope.animation});
      break;
    }
    case NodeKind::geometry:
      break;  // built by layout, once the size is known
    case NodeKind::timeline: {
      const auto& timeline = static_cast<const TimelineNode&>(node);
      View content = timeline.build(ctx_.timelineDate(e.id, timeline.interval));
      resolveContent(content, scope);
      e.made = content.nodePointer();
      break;
    }
    case NodeKind::group: {
      std::unordered_set<ElementId> seen;
      addFlattened(view, 0, e, {withStackAxis(scope.env, std::nullopt), scope.animation}, seen);
      break;
    }
    case NodeKind::conditional: {
      const auto& cond = static_cast<const ConditionalNode&>(node);
      // The branches use different segments, so state in one is not carried over to the other.
      resolveContent(cond.content, scope, cond.branch ? 1 : 2);
      break;
    }
    case NodeKind::component: {
      const auto& comp = static_cast<const ComponentNode&>(node);
      View body;
      // This component is on the way to a changed one but did not change itself: its previous body
      // is reused, yet still resolved so that the changed descendant is reached.
      const Element* before = ctx_.changedComponents && !ctx_.changedComponents->contains(e.id)
                                  ? unchanged(node, e.id, scope, true)
                                  : nullptr;
      ctx_.liveComponents->insert(e.id);
      if (before && before->made) {
        body = View(before->made);
      } else {
        StateScope stateScope{&(*ctx_.states)[e.id], 0, ctx_.sink, e.id};
        // The guard ends with this block, before the body's content is resolved, so nested
        // components build under their own scope.
        ScopeGuard guard(&stateScope);
        std::optional<AnimatableData> presented;
        if (comp.body.makeAnimated && ctx_.presentedData)
          presented = ctx_.presentedData(e.id, comp.body.data);
        body = presented ? comp.body.makeAnimated(*presented) : comp.body.make();
      }
      resolveContent(body, scope);
      e.made = body.nodePointer();
      break;
    }
    case NodeKind::button: {
      const auto& button = static_cast<const ButtonNode&>(node);
      e.isPressed = ctx_.pressedButtons && ctx_.pressedButtons->contains(e.id);
      const ButtonStyle style =
          scope.env->buttonStyle ? *scope.env->buttonStyle : ButtonStyle::plain();
      View body = style.makeBody({button.label, e.isPressed});
      resolveContent(body, scope);
      e.made = body.nodePointer();
      break;
    }
    case NodeKind::environment:
      resolveContent(
          static_cast<const EnvironmentNode&>(node).content,
          {derive(scope.env, static_cast<const EnvironmentNode&>(node)), scope.animation});
      break;
    case NodeKind::animation: {
      const auto& anim = static_cast<const AnimationNode&>(node);
      (*ctx_.animationKeys)[e.id] = anim.key;
      Scope inner = scope;
      // On the first evaluation there is no earlier key and the inherited animation stays. If the
      // key goes from 3 to 5, this node and its content take the node's animation; if it stays 5,
      // they keep the inherited one.
      if (auto it = ctx_.previousAnimationKeys->find(e.id);
          it != ctx_.previousAnimationKeys->end() && it->second != anim.key) {
        inner.animation = anim.animation;
      }
      e.animation = inner.animation;
      resolveContent(anim.content, inner);
      break;
    }
    case NodeKind::identity: {
      resolveContent(static_cast<const IdentityNode&>(node).content, scope);
      break;
    }
    case NodeKind::overlay:
    case NodeKind::background:
    case NodeKind::mask: {
      const auto& sec = static_cast<const SecondaryNode&>(node);
      resolveContent(sec.content, scope, 0);
      // Segment 1 keeps the secondary view's id apart from the content's, which uses 0.
      resolveContent(sec.secondary, {withStackAxis(scope.env, std::nullopt), scope.animation}, 1);
      break;
    }
    // The cast is unchecked: a node kind that is neither a leaf nor a `ModifierNode` needs a case
    // of its own above.
    default:
      resolveContent(static_cast<const ModifierNode&>(node).content, scope);
      break;
  }
  return &e;
}

// The content's id does not depend on the size, so view state inside survives a resize.
void Resolver::buildGeometryContent(Element& reader, Size size) {
  if (reader.geometryBuiltFor && *reader.geometryBuiltFor == size) return;
  reader.children.clear();
  reader.geometryBuiltFor = size;
  View content = reader.as<GeometryNode>().build(size);
  Scope scope{withStackAxis(reader.env, std::nullopt), reader.animation};
  if (Element* c = resolve(content, &reader, combineKeys(reader.id, 0), scope))
    reader.children.push_back(c);
  // `content` is local while the elements hold plain pointers to its nodes, so the reader has to
  // keep them alive.
  reader.made = content.nodePointer();
}

}  // namespace platform::ui::detail
