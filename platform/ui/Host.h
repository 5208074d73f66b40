#pragma once

// The hosting view's implementation. Internal to the view layer.

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "observation/Subscription.h"
#include "runloop/MainTask.h"
#include "runloop/Timer.h"
#include "ui/AnimationEngine.h"
#include "ui/DisplayList.h"
#include "ui/Element.h"
#include "ui/HostingView.h"
#include "ui/KeptFrame.h"
#include "ui/PlatformView.h"
#include "ui/Presentation.h"

namespace platform::ui::detail {

// A view that left the tree and is still fading or scaling out.
struct Ghost {
  std::shared_ptr<ElementTree> tree;  // keeps the departed elements alive
  const Element* element = nullptr;   // the departed view's transition carrier
  ElementId attachedTo = 0;           // the nearest ancestor still in the tree
  AffineTransform toAttached;         // from the ghost's parent to that ancestor
  ElementId key = 0;                  // its transition channel in the engine
};

// One link of a hit chain: an element and the map from its coordinates to the host's.
struct HitLink {
  Element* element;
  AffineTransform toHost;
};

class Host final : public UpdateSink, public std::enable_shared_from_this<Host> {
 public:
  Host(View root, Size bounds, double backingScale);
  ~Host() override;

  // Stores of one transaction make one evaluation, a turn later; a store of another
  // transaction first evaluates the changes before it, so each animates with its own.
  void invalidate(std::optional<Animation> animation) override;
  void invalidateComponent(ElementId component, std::optional<Animation> animation) override;
  // Evaluates on the next turn without counting a change (a timeline's tick).
  void scheduleUpdate();
  // The view callbacks an evaluation calls (appear, change, disappear, hover) run at its end, or
  // a turn later when it runs inside a store.
  enum class Actions { now, posted };
  void update(Actions when = Actions::now);

  View root;
  Size bounds;
  double backingScale;
  std::function<void()> onFrame;
  std::uint64_t evaluations = 0;
  std::uint64_t frames = 0;
  std::uint64_t changes = 0;
  bool scheduled = false;
  // The components whose view state changed, and the timelines that ticked, since the last
  // evaluation; none: everything may have changed, and the next evaluation calls every body.
  std::optional<std::unordered_set<ElementId>> changedComponents;
  bool updating = false;
  std::optional<Animation> pendingAnimation;
  std::optional<Animation> pendingAnimationForData;  // the evaluation's, for animatable views
  std::vector<Subscription> subscriptions;

  std::shared_ptr<ElementTree> tree;
  std::unordered_map<ElementId, Element*> index;
  AnimationEngine engine;
  std::vector<Ghost> ghosts;

  // State that outlives evaluations, by identity.
  std::unordered_map<ElementId, std::vector<std::shared_ptr<StateBoxBase>>> states;
  std::unordered_map<ElementId, ValueKey> animationKeys;
  std::unordered_map<ElementId, ValueKey> changeKeys;
  std::unordered_set<ElementId> listsWithDuplicateIds;
  std::unordered_set<ElementId> pressedButtons;
  std::unordered_set<ElementId> hovered;
  std::unordered_map<ElementId, double> scrollOffsets;
  std::unordered_map<ElementId, TaskHandle> tasks;
  struct ViewTimer {
    Timer timer;
    Duration interval;
  };
  std::unordered_map<ElementId, ViewTimer> timers;
  // A timeline's periodic schedule: it starts when the timeline appears or changes interval.
  struct TimelineSchedule {
    double interval;
    Instant start;
    WallSeconds startDate;
  };
  std::unordered_map<ElementId, TimelineSchedule> timelineSchedules;
  std::unordered_map<ElementId, std::shared_ptr<PlatformView>> platformViews;
  std::optional<ElementId> pressTarget;
  std::optional<ElementId> dropTarget;
  std::optional<ElementId> focusedField;
  // The focused field's insertion point: whether it shows now, how often that changed (a blink
  // redraws without an evaluation), and the field and text it blinks for since its last reset.
  bool caretShown = false;
  std::uint64_t caretChanges = 0;
  std::optional<ElementId> caretField;
  std::string caretText;
  Timer caretTimer;
  std::optional<Point> pointer;
  Timer frameTimer;
  KeptFrame keptFrame;

  Instant now() const;
  // The date of the latest tick of the timeline's schedule, starting the schedule if needed.
  WallSeconds timelineDate(ElementId id, double interval, WallSeconds wallNow);
  // The platform view of a host at `id`, made the first time, updated every time.
  std::shared_ptr<PlatformView> platformView(ElementId id, const PlatformViewNode& node);
  PresentContext presentContext() const { return {&engine, now()}; }

  // Drawing and inspection.
  DisplayList paint() const;
  std::string dump() const;
  std::vector<ViewInfo> find(std::string_view name, bool all) const;

  // Hit-testing: the chain from the root to the innermost view that takes the point; empty
  // when nothing does. Clips, scroll views and views on top bound it. Elements of `boxTaker`
  // take every point of their box (hover and drop targets).
  std::vector<HitLink> hitChain(Point p, std::optional<NodeKind> boxTaker = std::nullopt) const;
  AffineTransform toHost(const Element& e) const;

  // Input.
  void pointerMoved(Point p);
  // Hover at the last pointer position, for views that moved under a still pointer: the
  // enter and leave callbacks to call.
  std::vector<std::function<void()>> updateHover();
  void pointerDown(Point p);
  void pointerUp(Point p);
  void scroll(Point p, double dx, double dy);
  void dragMoved(Point p, const std::vector<ItemProvider>& items);
  void dragExited();
  bool drop(Point p, const std::vector<ItemProvider>& items);
  std::optional<ItemProvider> beginDrag(Point p);
  void typeText(std::string_view text);
  void pressKey(Key key);

 private:
  void diffAnimations(const std::unordered_map<ElementId, Element*>& previous,
                      const std::shared_ptr<ElementTree>& previousTree);
  // Transitions of the views that arrived and left since `previous` (Transitions.cpp).
  void startTransitions(const std::unordered_map<ElementId, Element*>& previous,
                        const std::shared_ptr<ElementTree>& previousTree, Instant t);
  // Starts and stops tasks and timers; the callbacks to call.
  std::vector<std::function<void()>> runLifecycle(
      const std::unordered_map<ElementId, Element*>& previous);
  void syncFocus();
  void request(std::optional<Animation> animation, std::optional<ElementId> component);
  void scheduleFrames();
  void frameTick();
  void focusField(std::optional<ElementId> field);
  // Shows the insertion point solid and restarts its blink when the focused field or its text
  // changed; hides it when no enabled field has the focus.
  void syncCaret();
  void blinkCaret();
  Element* focusedElement() const;
};

}  // namespace platform::ui::detail
