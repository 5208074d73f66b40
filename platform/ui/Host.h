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

  void invalidate(std::optional<Animation> animation) override;
  // Evaluates on the next turn without counting a change (a timeline's tick).
  void scheduleUpdate();
  void update();

  View root;
  Size bounds;
  double backingScale;
  std::function<void()> onFrame;
  std::uint64_t evaluations = 0;
  std::uint64_t frames = 0;
  std::uint64_t changes = 0;
  bool scheduled = false;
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
  std::optional<ElementId> pressTarget;
  std::optional<ElementId> dropTarget;
  std::optional<ElementId> focusedField;
  std::optional<Point> pointer;
  Timer frameTimer;

  Instant now() const;
  // The date of the latest tick of the timeline's schedule, starting the schedule if needed.
  WallSeconds timelineDate(ElementId id, double interval, WallSeconds wallNow);
  PresentContext presentContext() const { return {&engine, now()}; }

  // Drawing and inspection.
  DisplayList paint() const;
  std::string dump() const;
  std::vector<ViewInfo> find(std::string_view name, bool all) const;

  // Hit-testing: the chain from the root to the innermost view that takes the point; empty
  // when nothing does.
  std::vector<HitLink> hitChain(Point p) const;
  // Every element of `kind` whose box (or content shape) contains the point, outermost first.
  std::vector<HitLink> elementsContaining(Point p, NodeKind kind) const;
  AffineTransform toHost(const Element& e) const;

  // Input.
  void pointerMoved(Point p);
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
  void runLifecycle(const std::unordered_map<ElementId, Element*>& previous);
  void syncFocus();
  void scheduleFrames();
  void frameTick();
  void focusField(std::optional<ElementId> field);
  Element* focusedElement() const;
};

}  // namespace platform::ui::detail
