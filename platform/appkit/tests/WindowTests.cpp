/*
 * Drives windows, panels and their views through injected pointer, key and drag events and checks
 * who receives them. postEvent() returns the window that took an event, or null, and the views log
 * what reached them in their own coordinates, while a global monitor counts what went to other
 * applications. Screen and window points have y growing upwards from the bottom left, so a window
 * at (100, 100) sees screen point (150, 150) as (50, 50). The mouse location, the monitors and the
 * shared Application outlive a test, so the fixture resets them.
 */
#include "appkit/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/Application.h"
#include "appkit/DragRouting.h"
#include "appkit/EventInjection.h"
#include "appkit/EventMonitor.h"
#include "appkit/EventRouting.h"
#include "appkit/Panel.h"
#include "appkit/Pointer.h"
#include "appkit/WindowList.h"
#include "appkit/tests/RecordingView.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

class WindowModel : public testing::Test {
 protected:
  // Members are built before this body runs, so the main loop and the desktop already exist when
  // the pointer is put at the origin.
  WindowModel() { setMouseLocation({}); }
  ~WindowModel() override {
    // The monitor callback captures the fixture and writes to `elsewhere`, so it is dropped here,
    // before the members are destroyed.
    resetEventMonitors();
    Application::shared().reset();
  }

  // A visible, titled window at `frame` whose content view records into `log`.
  std::unique_ptr<Window> window(Rect frame, std::vector<std::string>& log) {
    auto w = std::make_unique<Window>();
    w->setFrame(frame, false);
    // Without this flag a window gets no "moved" entries; the test for moves turns it off again to
    // show that.
    w->acceptsMouseMovedEvents = true;
    w->setContentView(std::make_unique<RecordingView>(log));
    // Shows the window without making it key, which the first-mouse test relies on for its first
    // click.
    w->orderFrontRegardless();
    return w;
  }
  // The cast is unchecked, so this is only for windows whose content view is a RecordingView, as
  // window() and the panel tests set up.
  static RecordingView& viewOf(Window& w) { return static_cast<RecordingView&>(*w.contentView()); }

  // Records what the global monitors see: events that went to other applications.
  void watchOtherApplications() {
    // Inverting a zero mask sets every bit, so no event type is filtered out.
    monitor_ = addGlobalMonitorForEvents(
        ~EventMask{0}, [this](const Event& e) { elsewhere.push_back(static_cast<int>(e.type)); });
  }

  VirtualMainLoop main;
  fixtures::TemporaryDesktop desktop;  // the default screen: 1512 x 982, menu bar 32 high
  std::vector<int> elsewhere;
  std::optional<EventMonitor> monitor_;
};

// `at` is a screen point; the window's own coordinates are worked out during delivery, as the
// local monitor test shows.
Event pointer(EventType type, Point at) {
  return Event{type, at};
}

// One point in three coordinate systems. A flipped view measures y down from its top, so with a
// height of 100 the view point (30, 20) is (30, 100 - 20) = (30, 80) in the window, and adding the
// window origin (100, 300) gives (130, 380) on screen.
struct ConversionCase {
  const char* name;
  bool flipped;
  Point inView;
  Point inWindow;
  Point onScreen;
};

TEST_F(WindowModel, convertsPointsAndRectanglesBetweenViewWindowAndScreen) {
  // The window's bottom left sits at (100, 300); the view fills it, 200 x 100.
  const ConversionCase cases[] = {
      {"unflipped origin", false, {0, 0}, {0, 0}, {100, 300}},
      {"unflipped inside", false, {30, 20}, {30, 20}, {130, 320}},
      {"flipped origin is the top left", true, {0, 0}, {0, 100}, {100, 400}},
      {"flipped inside", true, {30, 20}, {30, 80}, {130, 380}},
      {"flipped bottom edge", true, {200, 100}, {200, 0}, {300, 300}},
  };
  // Every case runs in both directions, so each conversion is also checked as the inverse of its
  // partner.
  for (const auto& c : cases) {
    std::vector<std::string> log;
    Window w;
    w.setFrame(Rect(100, 300, 200, 100), false);
    w.setContentView(std::make_unique<RecordingView>(log, c.flipped));
    const WindowView& view = *w.contentView();
    EXPECT_EQ(view.convertPointToWindow(c.inView), c.inWindow) << c.name;
    EXPECT_EQ(view.convertPointFromWindow(c.inWindow), c.inView) << c.name;
    EXPECT_EQ(w.convertPointToScreen(c.inWindow), c.onScreen) << c.name;
    EXPECT_EQ(w.convertPointFromScreen(c.onScreen), c.inWindow) << c.name;
  }

  std::vector<std::string> log;
  Window w;
  w.setFrame(Rect(100, 300, 200, 100), false);
  w.setContentView(std::make_unique<RecordingView>(log, true));
  // A rectangle hanging 10 points from the flipped view's top edge lies at its window top.
  const Rect strip(40, 0, 120, 10);
  // The result's origin must again be the lower left corner: the strip covers view y 0 to 10,
  // which is window y 90 to 100, so y becomes 100 - 0 - 10 = 90. Converting the origin alone would
  // give 100.
  const Rect inWindow = w.contentView()->convertRectToWindow(strip);
  EXPECT_EQ(inWindow, Rect(40, 90, 120, 10));
  EXPECT_EQ(w.contentView()->convertRectFromWindow(inWindow), strip);
  EXPECT_EQ(w.convertRectToScreen(inWindow), Rect(140, 390, 120, 10));
  EXPECT_EQ(w.convertRectFromScreen(Rect(140, 390, 120, 10)), inWindow);
}

// Replaces the base class's answers: frames are taken as proposed, even over the menu bar, and the
// panel may become key but not main.
struct Constrained : Panel {
  Rect constrainFrameRect(Rect proposed, const std::optional<Screen>&) const override {
    return proposed;
  }
  bool canBecomeKey() const override { return true; }
  bool canBecomeMain() const override { return false; }
};

TEST_F(WindowModel, theBaseKeepsFramesBelowTheMenuBarAndLetsPanelsBecomeMain) {
  Panel base;
  // The highest allowed top edge is 982 - 32 = 950, so a window 282 high ends up at y = 950 - 282
  // = 668. Its size and x stay as they were.
  base.setFrame(Rect(500, 700, 400, 282), false);  // top edge at the screen's top, 982
  EXPECT_EQ(base.frame(), Rect(500, 668, 400, 282)) << "moved below the 32-point menu bar";
  base.setFrame(Rect(0, 100, 400, 300), false);
  EXPECT_EQ(base.frame(), Rect(0, 100, 400, 300)) << "already below it";
  EXPECT_TRUE(base.canBecomeMain());
  base.makeMainWindow();
  EXPECT_TRUE(base.isMainWindow());

  Constrained overrides;
  overrides.setFrame(Rect(500, 700, 400, 282), false);
  EXPECT_EQ(overrides.frame(), Rect(500, 700, 400, 282));
  // A refused request must leave the current main window alone, not just fail for the caller.
  overrides.makeMainWindow();
  EXPECT_FALSE(overrides.isMainWindow());
  EXPECT_TRUE(base.isMainWindow());
}

TEST_F(WindowModel, onlyWindowsThatCanBecomeKeyDoAndTheKeyWindowIsUnique) {
  Window titled, borderless;
  borderless.styleMask = windowstyle::borderless;
  EXPECT_TRUE(titled.canBecomeKey());
  EXPECT_FALSE(borderless.canBecomeKey());

  // Only the key half of the call is refused; the window is still ordered in.
  borderless.makeKeyAndOrderFront();
  EXPECT_TRUE(borderless.isVisible());
  EXPECT_FALSE(borderless.isKeyWindow());
  titled.makeKeyAndOrderFront();
  EXPECT_EQ(keyWindow(), &titled);

  Constrained panel;
  // Key status can be taken without showing the panel first, and taking it removes it from the
  // previous holder.
  panel.makeKeyWindow();
  EXPECT_TRUE(panel.isKeyWindow());
  EXPECT_FALSE(titled.isKeyWindow());
  // Key status is not handed back to `titled`, although that window held it before.
  panel.orderOut();
  EXPECT_EQ(keyWindow(), nullptr);
}

struct PointerCase {
  const char* name;
  bool frontIgnores;
  Point at;
  const char* reaches;  // "front", "back" or "elsewhere"
};

// The edge cases pin down which window owns a shared border: the left and top edges count as
// inside, the right and bottom ones do not. For the front window that means x from 100 up to but
// not including 300, and y above 500 up to and including 600.
TEST_F(WindowModel, pointerEventsReachTheFrontmostWindowThatTakesThemElseOtherApplications) {
  // The front window (a higher level) covers x 100..300, y 500..600; the back one x 0..400,
  // y 400..650.
  const PointerCase cases[] = {
      {"inside the front window", false, {150, 550}, "front"},
      {"front window click-through", true, {150, 550}, "back"},
      {"left edge belongs to the window", false, {100, 550}, "front"},
      {"right edge does not", false, {300, 550}, "back"},
      {"top edge belongs to the window", false, {150, 600}, "front"},
      {"bottom edge does not", false, {150, 500}, "back"},
      {"beside both", false, {450, 550}, "elsewhere"},
      {"below both", true, {150, 399}, "elsewhere"},
  };
  // Both windows are created anew and destroyed at the end of each round, so none from an earlier
  // case can catch the next event.
  for (const auto& c : cases) {
    std::vector<std::string> frontLog, backLog;
    auto back = window(Rect(0, 400, 400, 250), backLog);
    auto front = window(Rect(100, 500, 200, 100), frontLog);
    // The level outranks recency: the back window is ordered front last and still stays below.
    front->level = windowlevel::mainMenu + 3;
    back->orderFrontRegardless();  // most recent, but on a lower level
    front->setIgnoresMouseEvents(c.frontIgnores);
    // The vector belongs to the fixture and would otherwise carry counts over from the previous
    // case.
    elsewhere.clear();
    watchOtherApplications();

    const Window* got = postEvent(pointer(EventType::scrollWheel, c.at));
    const std::string reached = got == front.get()  ? "front"
                                : got == back.get() ? "back"
                                                    : "elsewhere";
    EXPECT_EQ(reached, c.reaches) << c.name;
    // An event is seen either by one of the windows or by the global monitor, not by both and not
    // by neither.
    EXPECT_EQ(elsewhere.size(), reached == "elsewhere" ? 1u : 0u) << c.name;
    const auto& log = reached == "front" ? frontLog : backLog;
    if (reached != "elsewhere") {
      EXPECT_EQ(log.size(), 1u) << c.name;
    }
    // Removes this round's monitor so that the next round counts each event once.
    resetEventMonitors();
  }
}

TEST_F(WindowModel, aClickOnAnInactiveWindowReachesTheViewOnlyWithFirstMouse) {
  std::vector<std::string> log;
  auto w = window(Rect(100, 100, 200, 100), log);
  viewOf(*w).firstMouse = false;

  // This click is spent on making the window key: neither its down nor its up reaches the view,
  // and the first responder stays unset.
  postEvent(pointer(EventType::leftMouseDown, {150, 150}));
  postEvent(pointer(EventType::leftMouseUp, {150, 150}));
  EXPECT_TRUE(w->isKeyWindow());
  EXPECT_TRUE(Application::shared().isActive()) << "taking key status activates";
  EXPECT_EQ(w->firstResponder(), nullptr);
  EXPECT_TRUE(log.empty()) << "the first click only brought the window forward";

  // The window is key by now, so the same kind of click goes through, at 160 - 100 = 60, and also
  // makes the view first responder.
  postEvent(pointer(EventType::leftMouseDown, {160, 150}));
  postEvent(pointer(EventType::leftMouseUp, {160, 150}));
  EXPECT_EQ(log, (std::vector<std::string>{"down 60,50", "up 60,50"}));
  EXPECT_EQ(w->firstResponder(), w->contentView());

  std::vector<std::string> otherLog;
  auto other = window(Rect(400, 100, 100, 100), otherLog);
  // This view keeps the default first-mouse setting, so a single press both makes its window key
  // and reaches it.
  postEvent(pointer(EventType::leftMouseDown, {450, 150}));  // accepts first mouse
  EXPECT_EQ(otherLog, std::vector<std::string>{"down 50,50"});
  EXPECT_TRUE(other->isKeyWindow());
}

TEST_F(WindowModel, aPanelThatBecomesKeyOnlyIfNeededAsksTheClickedView) {
  std::vector<std::string> log;
  Panel panel;
  panel.setFrame(Rect(100, 100, 200, 100), false);
  panel.becomesKeyOnlyIfNeeded = true;
  panel.setContentView(std::make_unique<RecordingView>(log));
  panel.orderFrontRegardless();
  // Key status and delivery are separate decisions: a view that needs no key status still gets the
  // press, while the panel and the application stay as they were.
  viewOf(panel).needsKey = false;

  postEvent(pointer(EventType::leftMouseDown, {150, 150}));
  EXPECT_FALSE(panel.isKeyWindow());
  EXPECT_FALSE(Application::shared().isActive());
  EXPECT_EQ(log, std::vector<std::string>{"down 50,50"});  // first mouse accepted
  // Ends the first press, so that the next mouse-down starts a new one.
  postEvent(pointer(EventType::leftMouseUp, {150, 150}));

  viewOf(panel).needsKey = true;
  postEvent(pointer(EventType::leftMouseDown, {150, 150}));
  EXPECT_TRUE(panel.isKeyWindow());
}

TEST_F(WindowModel, aNonActivatingPanelBecomesKeyWithoutActivatingTheApplication) {
  std::vector<std::string> log;
  Panel panel;
  // The nonactivatingPanel bit makes the difference here; in the first-mouse test a click that
  // gives key status also activates the application.
  panel.styleMask = windowstyle::titled | windowstyle::nonactivatingPanel;
  panel.setFrame(Rect(100, 100, 200, 100), false);
  panel.setContentView(std::make_unique<RecordingView>(log));
  panel.orderFrontRegardless();
  postEvent(pointer(EventType::leftMouseDown, {150, 150}));
  EXPECT_TRUE(panel.isKeyWindow());
  EXPECT_EQ(Application::shared().activationCount(), 0);
}

TEST_F(WindowModel, dragsAndTheMouseUpFollowTheWindowThatTookTheMouseDown) {
  std::vector<std::string> log;
  auto w = window(Rect(100, 100, 200, 100), log);
  watchOtherApplications();
  postEvent(pointer(EventType::leftMouseDown, {150, 150}));
  // This point lies outside the frame, which ends at x = 300 and y = 200. It is still delivered,
  // relative to the window: 350 - 100 = 250 and 250 - 100 = 150.
  postEvent(pointer(EventType::leftMouseDragged, {350, 250}));
  postEvent(pointer(EventType::leftMouseUp, {360, 260}));
  postEvent(pointer(EventType::leftMouseDragged, {370, 260}));  // the button is up again
  EXPECT_EQ(log, (std::vector<std::string>{"down 50,50", "dragged 250,150", "up 260,160"}));
  // Only the last drag appears here: the mouse-up ended the window's hold, so the position decides
  // again and (370, 260) is over no window.
  EXPECT_EQ(elsewhere, std::vector<int>{static_cast<int>(EventType::leftMouseDragged)});
}

TEST_F(WindowModel, movesReachTheWindowUnderThePointerAndItIsToldWhenThePointerLeaves) {
  std::vector<std::string> log;
  auto w = window(Rect(100, 100, 200, 100), log);
  postEvent(pointer(EventType::mouseMoved, {110, 110}));
  postEvent(pointer(EventType::mouseMoved, {500, 110}));
  postEvent(pointer(EventType::mouseMoved, {120, 110}));
  // A window that ignores the mouse no longer counts as being under the pointer, so the view gets
  // "exited" although the pointer stays inside the frame.
  w->setIgnoresMouseEvents(true);
  postEvent(pointer(EventType::mouseMoved, {130, 110}));
  w->setIgnoresMouseEvents(false);
  // With moves turned off, the last event adds nothing to the log: no "moved", and no second
  // "exited" either.
  w->acceptsMouseMovedEvents = false;
  postEvent(pointer(EventType::mouseMoved, {140, 110}));
  EXPECT_EQ(log, (std::vector<std::string>{"moved 10,10", "exited", "moved 20,10", "exited"}));
}

TEST_F(WindowModel, keyPressesGoToTheKeyWindowsFirstResponderWhileTheApplicationIsActive) {
  std::vector<std::string> log;
  auto w = window(Rect(100, 100, 200, 100), log);
  watchOtherApplications();
  Event key(EventType::keyDown, {});
  key.characters = "a";

  // Key status set by this call does not activate the application, unlike key status gained by a
  // click, so the first key press goes elsewhere.
  w->makeKeyWindow();
  EXPECT_EQ(postEvent(key), nullptr) << "inactive: the key goes to the active application";
  Application::shared().activate(true);
  postEvent(key);
  EXPECT_TRUE(log.empty()) << "the window itself is first responder";
  // From here on the view receives the keys, which is why the log holds "b" but not "a".
  ASSERT_TRUE(w->makeFirstResponder(w->contentView()));
  key.characters = "b";
  EXPECT_EQ(postEvent(key), w.get());
  // The view now declines the role, and makeFirstResponder() reports that by returning false.
  viewOf(*w).firstResponder = false;
  EXPECT_FALSE(w->makeFirstResponder(w->contentView()));
  EXPECT_EQ(log, std::vector<std::string>{"key b"});
  // With the application active but no key window, the press reaches no window and no global
  // monitor. The single entry in `elsewhere` is the press made while inactive.
  w->orderOut();
  EXPECT_EQ(postEvent(key), nullptr);
  EXPECT_EQ(elsewhere.size(), 1u) << "the active application keeps its keys without a key window";
}

TEST_F(WindowModel, localMonitorsSeeOwnEventsFirstAndMaySwallowThem) {
  std::vector<std::string> log;
  auto w = window(Rect(100, 100, 200, 100), log);
  std::vector<Point> seenInWindow;
  // Returning the event lets it continue to the window; returning nullopt stops it. The monitor
  // therefore sees both events, the view only the scroll.
  const auto local = addLocalMonitorForEvents(kEventMaskScrollWheel | kEventMaskLeftMouseDown,
                                              [&](const Event& e) -> std::optional<Event> {
                                                // The location is already relative to the target
                                                // window when the monitor runs: (120, 130) arrives
                                                // as (20, 30).
                                                seenInWindow.push_back(e.locationInWindow);
                                                if (e.type == EventType::leftMouseDown)
                                                  return std::nullopt;
                                                return e;
                                              });
  ASSERT_TRUE(local);
  postEvent(pointer(EventType::scrollWheel, {120, 130}));
  postEvent(pointer(EventType::leftMouseDown, {120, 130}));
  EXPECT_EQ(seenInWindow, (std::vector<Point>{{20, 30}, {20, 30}}));
  EXPECT_EQ(log, std::vector<std::string>{"scroll 20,30"});
}

TEST_F(WindowModel, orderingOutEndsKeyAndMainStatusAndTheWindowTakesNoMorePointerEvents) {
  std::vector<std::string> log;
  auto w = window(Rect(100, 100, 200, 100), log);
  w->makeKeyWindow();
  w->makeMainWindow();
  // Puts the pointer inside the window first, so that ordering it out has an "exited" to report.
  postEvent(pointer(EventType::mouseMoved, {110, 110}));
  w->orderOut();
  EXPECT_FALSE(w->isKeyWindow() || w->isMainWindow() || w->isVisible());
  EXPECT_EQ(postEvent(pointer(EventType::leftMouseDown, {110, 110})), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"moved 10,10", "exited"}));
}

TEST_F(WindowModel, dragTypesKeepTheOrderOfFirstRegistration) {
  WindowView view;
  view.registerForDraggedTypes({"public.file-url", "public.url"});
  // The repeated "public.url" keeps its second place and only the new type is appended.
  view.registerForDraggedTypes({"public.url", "public.utf8-plain-text"});
  EXPECT_EQ(view.registeredDraggedTypes(),
            (std::vector<std::string>{"public.file-url", "public.url", "public.utf8-plain-text"}));
  EXPECT_TRUE(view.isRegisteredForDraggedType("public.url"));
  EXPECT_FALSE(view.isRegisteredForDraggedType("public.png"));
}

TEST_F(WindowModel, dragsGoToTheWindowUnderThePointerWhoseViewRegisteredTheirType) {
  std::vector<std::string> frontLog, backLog;
  auto back = window(Rect(0, 0, 400, 400), backLog);
  auto front = window(Rect(100, 100, 100, 100), frontLog);
  // The front view names only the general URL type; the file drag matches because file URLs
  // conform to it.
  front->contentView()->registerForDraggedTypes({"public.url"});
  back->contentView()->registerForDraggedTypes({"public.utf8-plain-text"});
  ui::ItemProvider file, text;
  file.registerData("public.file-url", {});  // a file URL is a URL
  text.registerData("public.utf8-plain-text", {});

  // A move returns false even over a view that takes the type; in this test only an accepted drop
  // returns true.
  EXPECT_FALSE(postDrag(DragPhase::moved, {150, 150}, {file}));
  postDrag(DragPhase::moved, {50, 50}, {file});  // the back window takes no URLs
  // The drop comes straight after the drag left, so the log shows "drop 60,70" with no new "drag
  // over" before it.
  EXPECT_TRUE(postDrag(DragPhase::dropped, {160, 170}, {file}));
  EXPECT_FALSE(postDrag(DragPhase::dropped, {50, 50}, {file}));
  EXPECT_EQ(frontLog, (std::vector<std::string>{"drag over 50,50", "drag exited", "drop 60,70"}));
  EXPECT_TRUE(backLog.empty());

  postDrag(DragPhase::moved, {150, 150}, {text});  // over the front window: it takes no text
  postDrag(DragPhase::moved, {50, 50}, {text});
  // Drags skip a click-through window just as pointer events do, so (150, 150) now reaches the
  // back view. That view already has the drag, so no "drag exited" comes between its two entries.
  front->setIgnoresMouseEvents(true);
  postDrag(DragPhase::moved, {150, 150}, {text});  // through the front window now
  // The position is left empty; the view that last had the drag is the one told that it ended.
  postDrag(DragPhase::exited, {}, {text});
  EXPECT_EQ(backLog,
            (std::vector<std::string>{"drag over 50,50", "drag over 150,150", "drag exited"}));
}

}  // namespace
}  // namespace platform
