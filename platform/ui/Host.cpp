/*
 * Keeps what must outlive one evaluation of a view tree and drives each evaluation on the main run
 * loop. A change is recorded by request and posted once; update then resolves and lays out a new
 * ElementTree, swaps it in, and compares it with the old one to start animations and transitions,
 * run lifecycle actions and settle focus and frames. ElementId joins old and new elements, and
 * state kept under an id that has left the tree is dropped. The index points into the tree's
 * elements, so the two are replaced together.
 */
#include "ui/Host.h"

#include <algorithm>

#include "runloop/RunLoop.h"
#include "ui/Layout.h"
#include "ui/Resolver.h"

namespace platform::ui::detail {
namespace {

constexpr double kFrameInterval = 1.0 / 60;

// Searches depth first, starting with `e` itself, and gives null when the subtree has no such
// element.
Element* firstOfKind(Element& e, NodeKind kind) {
  if (e.kind == kind) return &e;
  for (auto* c : e.children)
    if (Element* found = firstOfKind(*c, kind)) return found;
  return nullptr;
}

}  // namespace

// Evaluates nothing yet: update hands out weak_from_this, which is empty until a shared_ptr owns
// the Host.
Host::Host(View r, Size b, double scale) : root(std::move(r)), bounds(b), backingScale(scale) {}

Host::~Host() {
  frameTimer.invalidate();
  caretTimer.invalidate();
  for (auto& [id, t] : timers) t.timer.invalidate();
  for (auto& [id, task] : tasks) task.cancel();
}

Instant Host::now() const {
  return RunLoop::main().now();
}

// With an interval of 0.5, a start date of 100 and 1.5 seconds elapsed, ticks is 3 and the date
// 101.5. An evaluation between two ticks thus doesn't shift the timeline's phase.
WallSeconds Host::timelineDate(ElementId id, double interval, WallSeconds wallNow) {
  const Instant t = now();
  // An existing schedule is left as it is; only a new id or a changed interval starts counting
  // from now.
  auto [it, inserted] = timelineSchedules.try_emplace(id, TimelineSchedule{interval, t, wallNow});
  if (!inserted && it->second.interval != interval) it->second = {interval, t, wallNow};
  const auto& schedule = it->second;
  const Duration period = seconds(schedule.interval);
  // Guards the division below; an interval that isn't positive shows the current date.
  if (period <= Duration::zero()) return wallNow;
  // Counted on the monotonic clock, as its timer fires: wall-clock seconds are too coarse.
  const auto ticks = (t - schedule.start) / period;
  return schedule.startDate + static_cast<double>(ticks) * schedule.interval;
}

// The view is made once per id and updated on each call, so it survives evaluations until
// runLifecycle finds its id gone. If `make` gives null, the next call tries again.
std::shared_ptr<PlatformView> Host::platformView(ElementId id, const PlatformViewNode& node) {
  auto& view = platformViews[id];
  if (!view) view = node.make();
  if (view) node.update(*view);
  return view;
}

void Host::invalidate(std::optional<Animation> animation) {
  request(animation, std::nullopt);
}

void Host::invalidateComponent(ElementId component, std::optional<Animation> animation) {
  request(animation, component);
}

// Joins a change to the evaluation already scheduled, or schedules one. Without a component, the
// whole tree is evaluated.
void Host::request(std::optional<Animation> animation, std::optional<ElementId> component) {
  ++changes;
  if (scheduled && animation != pendingAnimation && !updating) {
    // The changes of the transaction before are all stored: they animate with their own
    // animation, in an evaluation of their own, before this one's first store lands.
    update(Actions::posted);
  }
  // No set means that everything is due. Later component changes can't narrow that again; only
  // update puts a new, empty set in place.
  if (!component) {
    changedComponents.reset();
  } else if (changedComponents) {
    changedComponents->insert(*component);
  }
  // Changes sharing an evaluation share one animation. A change without one, arriving during an
  // update, doesn't take away the animation already pending.
  if (scheduled) {
    if (animation) pendingAnimation = animation;
    return;
  }
  pendingAnimation = animation;
  scheduleUpdate();
}

void Host::scheduleUpdate() {
  if (scheduled) return;
  scheduled = true;
  RunLoop::main().post([weak = weak_from_this()] {
    // request may have run the update early. The flag then makes a leftover post do nothing, or,
    // if a newer change is scheduled, run that one and leave the newer post idle.
    if (auto self = weak.lock(); self && self->scheduled) self->update();
  });
}

void Host::update(Actions when) {
  // Cleared before any body runs, so that a change made during this evaluation posts another
  // instead of being lost.
  scheduled = false;
  updating = true;
  const auto animation = std::exchange(pendingAnimation, std::nullopt);
  const Instant t = now();
  auto next = std::make_shared<ElementTree>();
  std::unordered_map<ElementId, ValueKey> nextAnimationKeys;
  std::unordered_set<ElementId> live;

  // Only the components whose state changed, and those animating their values, call their
  // bodies again, and the timelines that ticked build their content again; the paths to them
  // are evaluated, everything else is taken over.
  std::unordered_set<ElementId> changedPaths;
  // The empty set left behind collects changes made from here on, for the next evaluation.
  auto changed = std::exchange(changedComponents, std::optional(std::unordered_set<ElementId>{}));
  if (changed && tree) {
    for (const auto& e : tree->elements()) {
      if (e.kind == NodeKind::component && engine.isAnimating(e.id, Channel::componentData))
        changed->insert(e.id);
      if (!changed->contains(e.id)) continue;
      // Walks up to the root but stops at an id already entered, whose ancestors are then entered
      // too. For siblings C and D under B, C enters B and all above it, and D stops at B.
      for (const Element* a = &e; a && changedPaths.insert(a->id).second; a = a->parent) {
      }
    }
  }
  // The pass stays open through resolving, where presentedData sets targets, and is closed at the
  // end of diffAnimations.
  engine.beginPass();
  ResolveContext ctx;
  if (changed && tree) {
    ctx.previous = &index;
    ctx.changedPaths = &changedPaths;
    ctx.changedComponents = &*changed;
  }
  ctx.states = &states;
  // The resolver must enter every component still present, also in subtrees taken over: states
  // whose id isn't in here are erased below.
  ctx.liveComponents = &live;
  ctx.listsWithDuplicateIds = &listsWithDuplicateIds;
  ctx.sink = weak_from_this();
  ctx.pressedButtons = &pressedButtons;
  ctx.previousAnimationKeys = &animationKeys;
  ctx.animationKeys = &nextAnimationKeys;
  ctx.transaction = animation;
  ctx.platformView = [this](ElementId id, const PlatformViewNode& node) {
    return platformView(id, node);
  };
  // The wall time is read once, when the lambda is made, so all timelines of one evaluation start
  // from the same moment.
  ctx.timelineDate = [this, wallNow = RunLoop::main().clock().wallNow()](ElementId id,
                                                                         double interval) {
    return timelineDate(id, interval, wallNow);
  };
  ctx.presentedData = [this, t](ElementId id,
                                const AnimatableData& target) -> std::optional<AnimatableData> {
    Values v;
    // Numbers beyond the fixed capacity of Values are left out.
    for (double d : target)
      if (v.n < v.v.size()) v.v[v.n++] = d;
    // The component's own animation is known only once it is resolved; the transaction's
    // animation applies to it (value-bound animations sit inside its body).
    engine.setTarget(id, Channel::componentData, v, pendingAnimationForData, t);
    if (!engine.isAnimating(id, Channel::componentData)) return std::nullopt;
    const Values now = engine.presented(id, Channel::componentData, v, t);
    return AnimatableData(now.v.begin(), now.v.begin() + now.n);
  };
  // Must be set before resolving, since presentedData reads it as components are resolved.
  pendingAnimationForData = animation;
  Resolver resolver(ctx, *next);
  resolver.resolveRoot(root, Environment{});
  LayoutContext layout{TextSystem::shared(), &resolver, [this](ElementId id) {
                         auto it = scrollOffsets.find(id);
                         return it == scrollOffsets.end() ? 0.0 : it->second;
                       }};
  layoutRoot(*next->root, bounds, layout);
  for (auto& e : next->elements())
    if (e.platformView) e.platformView->setFrameSize(e.frame.size);

  std::unordered_map<ElementId, Element*> nextIndex;
  nextIndex.reserve(next->size());
  // Indexed only after layout, which holds the resolver and can still have a geometry reader's
  // content built for its size.
  for (auto& e : next->elements()) nextIndex.emplace(e.id, &e);
  // The old tree is held until this function returns, because `previous` points to its elements.
  auto previousTree = std::exchange(tree, next);
  auto previous = std::exchange(index, std::move(nextIndex));
  animationKeys = std::move(nextAnimationKeys);
  std::erase_if(states, [&](const auto& kv) { return !live.contains(kv.first); });

  diffAnimations(previous, previousTree);
  ++evaluations;
  updating = false;
  // The actions run only after the swap and with `updating` cleared, so a change they make is
  // handled like any other, even by an update nested in this one.
  auto actions = runLifecycle(previous);
  for (auto& action : updateHover()) actions.push_back(std::move(action));
  if (when == Actions::posted) {
    // Inside a store of the model: its callbacks run once the store is done.
    RunLoop::main().post([actions = std::move(actions), keep = tree] {
      for (const auto& action : actions) action();
    });
  } else {
    for (const auto& action : actions) action();
  }
  // Bindings are read after any actions run above, so focus set by such an action counts at once.
  syncFocus();
  syncCaret();
  scheduleFrames();
  if (onFrame) onFrame();
}

void Host::diffAnimations(const std::unordered_map<ElementId, Element*>& previous,
                          const std::shared_ptr<ElementTree>& previousTree) {
  const Instant t = now();
  // A conditional that switched branches shows other content: the new content appears in
  // place (with its transition), so the wrapper's frame jumps instead of morphing.
  auto switchedBranch = [&](const Element& e) {
    if (e.kind != NodeKind::conditional) return false;
    auto old = previous.find(e.id);
    return old != previous.end() && old->second->kind == NodeKind::conditional &&
           old->second->as<ConditionalNode>().branch != e.as<ConditionalNode>().branch;
  };
  const Element* current = nullptr;
  std::optional<Animation> animation;
  // One visitor serves all elements: it reads `current` and `animation` by reference, so both must
  // be set before forEachTarget.
  const std::function<void(Channel, const Values&)> visit = [&](Channel c, const Values& v) {
    engine.setTarget(current->id, c, v, animation, t);
  };
  for (auto& e : tree->elements()) {
    current = &e;
    animation = switchedBranch(e) ? std::nullopt : e.animation;
    forEachTarget(e, visit);
  }
  startTransitions(previous, previousTree, t);
  engine.endPass();
}

// Ends what belongs to vanished ids and starts what belongs to new ones. Actions are returned, not
// run, because one could trigger an update that replaces the tree and index being walked here.
std::vector<std::function<void()>> Host::runLifecycle(
    const std::unordered_map<ElementId, Element*>& previous) {
  std::vector<std::function<void()>> actions;
  for (const auto& [id, old] : previous) {
    if (index.contains(id)) continue;
    if (old->kind == NodeKind::disappear) actions.push_back(old->as<ActionNode>().action);
  }
  for (auto it = tasks.begin(); it != tasks.end();) {
    if (index.contains(it->first)) {
      ++it;
    } else {
      it->second.cancel();
      it = tasks.erase(it);
    }
  }
  for (auto it = timers.begin(); it != timers.end();) {
    if (index.contains(it->first)) {
      ++it;
    } else {
      it->second.timer.invalidate();
      it = timers.erase(it);
    }
  }
  // An id that comes back later starts afresh, for example at scroll offset 0.
  auto gone = [&](ElementId id) { return !index.contains(id); };
  std::erase_if(hovered, gone);
  std::erase_if(pressedButtons, gone);
  std::erase_if(scrollOffsets, [&](const auto& kv) { return gone(kv.first); });
  std::erase_if(changeKeys, [&](const auto& kv) { return gone(kv.first); });
  std::erase_if(timelineSchedules, [&](const auto& kv) { return gone(kv.first); });
  std::erase_if(platformViews, [&](const auto& kv) { return gone(kv.first); });
  if (pressTarget && gone(*pressTarget)) pressTarget.reset();
  if (dropTarget && gone(*dropTarget)) dropTarget.reset();

  for (auto& e : tree->elements()) {
    switch (e.kind) {
      case NodeKind::appear:
        if (!previous.contains(e.id)) actions.push_back(e.as<ActionNode>().action);
        break;
      case NodeKind::change: {
        const ValueKey key = e.as<ActionNode>().changeKey;
        // The first sighting only stores the key: keys 1, 1, 2 over three evaluations run the
        // action once, on the third.
        auto [it, inserted] = changeKeys.emplace(e.id, key);
        if (!inserted && it->second != key) {
          it->second = key;
          actions.push_back(e.as<ActionNode>().action);
        }
        break;
      }
      case NodeKind::task:
        if (!tasks.contains(e.id)) {
          // The task's callable keeps the evaluation that started it, so the view values its
          // closure captured outlive the task, also once it is cancelled and winds down.
          tasks.emplace(e.id, spawnMainTask([body = e.as<TaskNode>().body, keep = tree]() {
                          return body();
                        }));
        }
        break;
      case NodeKind::timer:
      case NodeKind::timeline: {
        const bool isTimeline = e.kind == NodeKind::timeline;
        const Duration interval =
            isTimeline ? seconds(e.as<TimelineNode>().interval) : e.as<TimerNode>().interval;
        auto it = timers.find(e.id);
        // A timer with the same interval is kept, as restarting it on every evaluation would keep
        // pushing back its next tick.
        if (it != timers.end() && it->second.interval == interval) break;
        if (it != timers.end()) it->second.timer.invalidate();
        // A timeline re-evaluates at each tick; a timer runs its view's current action.
        Timer timer = RunLoop::main().scheduleTimer(
            interval, true, isTimeline ? RunLoopModes::common() : e.as<TimerNode>().modes,
            [weak = weak_from_this(), id = e.id, isTimeline] {
              auto self = weak.lock();
              if (!self) return;
              // Looked up by id at each tick, since a captured Element pointer would dangle once
              // the next evaluation drops its tree.
              auto found = self->index.find(id);
              if (found == self->index.end()) return;
              if (isTimeline) {
                // Only the timeline's content is built again: the bodies around it read
                // nothing a tick changes, and they may be costly (a title of megabytes).
                if (self->changedComponents) self->changedComponents->insert(id);
                self->scheduleUpdate();
                return;
              }
              // Copied before the call, because the action may cause an update that drops the node
              // holding it.
              auto action = found->second->as<TimerNode>().action;
              action();
            });
        timers[e.id] = {timer, interval};
        break;
      }
      default:
        break;
    }
  }
  return actions;
}

// Applies the focus bindings in element order. A true binding takes the focus, so the last of
// several wins; a false one only releases its own field.
void Host::syncFocus() {
  if (focusedField && !index.contains(*focusedField)) focusedField.reset();
  for (auto& e : tree->elements()) {
    if (e.kind != NodeKind::focus) continue;
    Element* field = firstOfKind(e, NodeKind::textField);
    if (!field) continue;
    const bool wanted = e.as<FocusNode>().binding();
    if (wanted && focusedField != field->id) {
      focusedField = field->id;
    } else if (!wanted && focusedField == field->id) {
      focusedField.reset();
    }
  }
}

// Runs the frame timer just while animations or ghosts remain, and leaves a running one alone to
// keep its rhythm.
void Host::scheduleFrames() {
  if (!engine.hasAnimations() && ghosts.empty()) {
    frameTimer.invalidate();
    return;
  }
  if (frameTimer.isValid()) return;
  frameTimer = RunLoop::main().scheduleTimer(seconds(kFrameInterval), true, RunLoopModes::common(),
                                             [weak = weak_from_this()] {
                                               // A strong reference would keep the Host alive for
                                               // as long as the timer repeats.
                                               if (auto self = weak.lock()) self->frameTick();
                                             });
}

void Host::frameTick() {
  ++frames;
  const Instant t = now();
  // Components animating their values build their bodies again, the last time at the end.
  bool componentsAnimate = false;
  // Collected before prune, so that a component whose animation ends on this tick is still built
  // once more, with its final values.
  for (auto& e : tree->elements()) {
    if (e.kind != NodeKind::component || !engine.isAnimating(e.id, Channel::componentData))
      continue;
    componentsAnimate = true;
    if (changedComponents) changedComponents->insert(e.id);
  }
  engine.prune(t);
  // Must follow prune: a ghost goes once its transition is no longer animating.
  std::erase_if(ghosts,
                [&](const Ghost& g) { return !engine.isAnimating(g.key, Channel::transition); });
  // update refreshes hover, reschedules frames and calls onFrame itself, so going on would do
  // these twice.
  if (componentsAnimate) {
    update();
    return;
  }
  for (const auto& action : updateHover()) action();
  scheduleFrames();
  if (onFrame) onFrame();
}

}  // namespace platform::ui::detail
