/*
 * Feeds injected mouse events to a DragDetector on a virtual main loop and reads the outcome from
 * OverlayState. The fixture starts the detector on an overlay that is already alive, so a test
 * only has to supply drag data, a press and a drag. The shelf opens when a watched press is
 * followed by a drag into the grown island with data on the drag pasteboard and the overlay alive.
 * The first entry uses up the press, whether it opened anything or not. Sending an event also runs
 * the loop until idle, so expectations can follow directly.
 */
#include "services/DragDetector.h"

#include <gtest/gtest.h>

#include <memory>

#include "appkit/EventInjection.h"
#include "appkit/Pointer.h"
#include "core/OverlayState.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "pasteboard/Pasteboard.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

using platform::EventDestination;
using platform::EventMonitorScope;
using platform::EventType;
using platform::Point;
using platform::Rect;

// The alive island at the top centre of the default screen; grown by 20 it spans
// x 644..868 and y 930..1002.
const Rect kIsland(664, 950, 184, 32);
const Point kFarAway{100, 100};
const Point kBesideIsland{756, 935};  // 15 points below its bottom edge

class DragDetectorTest : public testing::Test {
 protected:
  DragDetectorTest() {
    platform::setMouseLocation({});
    state.activate();
    shelfStores = state.isShelfActive.publisher().sink([this](bool) { ++shelfStoreCount; });
    // Subscribing can itself deliver the current value, so the count is cleared afterwards and
    // holds just the stores made by the test.
    shelfStoreCount = 0;
    detector->start();
  }
  ~DragDetectorTest() override {
    // Monitor state lives behind free functions and outlasts the fixture. The detector goes first,
    // so it lets go of its monitors before that state is reset for the next test.
    detector.reset();
    platform::resetEventMonitors();
  }

  // Tests call this before press(); without it the same press and drag open nothing.
  void putDataOnDragPasteboard() {
    platform::Pasteboard source("drag");
    source.clearContents();
    using Representation = platform::PasteboardItem::Representation;
    source.writeItems({platform::PasteboardItem(
        std::vector{Representation{"public.file-url", "file:///tmp/report.pdf"}})});
  }
  void send(EventType type, Point at,
            EventDestination destination = EventDestination::otherApplication) {
    platform::injectEvent(platform::Event{type, at, 0}, destination);
    // An injected event waits on the loop until it runs. Without this, a test would read the state
    // before the detector had seen the event.
    main.loop().runUntilIdle();
  }
  void press(Point at = kFarAway) { send(EventType::leftMouseDown, at); }
  void dragTo(Point at) { send(EventType::leftMouseDragged, at); }
  void release(Point at = kFarAway) { send(EventType::leftMouseUp, at); }

  std::size_t monitors(platform::EventMask mask) const {
    return platform::installedMonitorCount(EventMonitorScope::global, mask);
  }

  platform::VirtualMainLoop main;
  platform::fixtures::TemporaryDesktop desktop;
  OverlayState state;
  // The detector reads this through its callback, so a test can move the island after
  // construction.
  Rect region = kIsland;
  // Declared after `state` and `region`, which it refers to, so it is built after them and would
  // be destroyed before them.
  std::unique_ptr<DragDetector> detector =
      std::make_unique<DragDetector>(state, [this] { return region; });
  platform::Subscription shelfStores;
  int shelfStoreCount = 0;
};

TEST_F(DragDetectorTest, aDataDragEnteringTheGrownIslandOpensTheShelfOncePerPress) {
  putDataOnDragPasteboard();
  press();
  // 30 points below the grown area's bottom edge at y 930, so the press stays armed.
  dragTo({756, 900});
  EXPECT_EQ(state.phase(), OverlayPhase::alive);

  dragTo(kBesideIsland);
  EXPECT_TRUE(state.isShelfActive());
  EXPECT_EQ(state.phase(), OverlayPhase::expanded);
  EXPECT_EQ(shelfStoreCount, 1);

  // Leaving and coming back in the same drag does nothing more, even once alive again.
  state.collapseFromExpanded();
  dragTo({756, 800});
  dragTo({756, 960});
  EXPECT_EQ(state.phase(), OverlayPhase::alive);
  EXPECT_EQ(shelfStoreCount, 1);

  // The next press re-arms.
  release();
  press();
  dragTo(kBesideIsland);
  EXPECT_EQ(state.phase(), OverlayPhase::expanded);
  EXPECT_EQ(shelfStoreCount, 2);
}

TEST_F(DragDetectorTest, aPressWithoutDragDataOrADragInsideBrimletOpensNothing) {
  press();
  dragTo(kBesideIsland);
  release();
  EXPECT_FALSE(state.isShelfActive());

  // Drags over Brimlet's own panel are not watched here.
  putDataOnDragPasteboard();
  send(EventType::leftMouseDown, kFarAway, EventDestination::thisApplication);
  send(EventType::leftMouseDragged, kBesideIsland, EventDestination::thisApplication);
  EXPECT_FALSE(state.isShelfActive());
  EXPECT_EQ(state.phase(), OverlayPhase::alive);
}

TEST_F(DragDetectorTest, aDragThatEntersWhileNotAliveIsSpentUntilTheRelease) {
  // Showing a session makes the overlay compact, so the drag enters while the shelf cannot open.
  state.show("s1", OverlayIntent::typeText);
  putDataOnDragPasteboard();
  press();
  dragTo(kBesideIsland);
  EXPECT_EQ(state.phase(), OverlayPhase::compact);

  // The overlay is alive again but the button is still down. Leaving and entering once more must
  // not open the shelf, because the first entry already used up this press.
  state.returnToAliveOrHide();
  dragTo(kFarAway);
  dragTo(kBesideIsland);
  EXPECT_EQ(state.phase(), OverlayPhase::alive);
  EXPECT_EQ(shelfStoreCount, 0);

  release();
  press();
  dragTo(kBesideIsland);
  EXPECT_EQ(state.phase(), OverlayPhase::expanded);
}

TEST_F(DragDetectorTest, theGrownAreaHoldsItsLeftAndBottomEdgesOnly) {
  struct Case {
    Rect region;
    Point pointer;
    bool opens;
  };
  const Case cases[] = {
      {kIsland, {644, 930}, true},       // bottom-left corner of the grown area
      {kIsland, {867.9, 1001.9}, true},  // just inside the top-right corner
      {kIsland, {868, 960}, false},      // right edge
      {kIsland, {756, 1002}, false},     // top edge
      {kIsland, {643.9, 960}, false},   {kIsland, {756, 929.9}, false},
      {Rect(), {-20, -20}, true},  // no screen: the 40 x 40 square around the origin
      {Rect(), {20, 0}, false},
  };
  putDataOnDragPasteboard();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.pointer.x << ", " << c.pointer.y);
    // An opening case leaves the overlay expanded. Without the collapse, the next case would start
    // from a phase that cannot open and would read as opened.
    if (state.phase() == OverlayPhase::expanded) state.collapseFromExpanded();
    region = c.region;
    press();
    dragTo(c.pointer);
    // Ends the drag so that the next case's press arms a fresh one.
    release();
    EXPECT_EQ(state.phase() == OverlayPhase::expanded, c.opens);
  }
}

TEST_F(DragDetectorTest, asksForTheRegionAgainOnEveryDragEvent) {
  putDataOnDragPasteboard();
  press();
  dragTo({200, 500});
  EXPECT_EQ(state.phase(), OverlayPhase::alive);
  // Grown by 20 this spans x 130..270 and y 460..530. The pointer stays at 200, 500, so only a
  // fresh look at the region can change the result.
  region = Rect(150, 480, 100, 30);  // the screens changed mid-drag
  dragTo({200, 500});
  EXPECT_EQ(state.phase(), OverlayPhase::expanded);
}

TEST_F(DragDetectorTest, installsEachMonitorOnceAndRetriesOnlyARefusedOne) {
  const platform::EventMask kinds[] = {platform::kEventMaskLeftMouseDown,
                                       platform::kEventMaskLeftMouseDragged,
                                       platform::kEventMaskLeftMouseUp};
  auto expectEach = [&](std::size_t down, std::size_t dragged, std::size_t up) {
    EXPECT_EQ(monitors(kinds[0]), down);
    EXPECT_EQ(monitors(kinds[1]), dragged);
    EXPECT_EQ(monitors(kinds[2]), up);
  };
  // The constructor already started the detector, so this second start must leave each count at
  // one.
  detector->start();
  expectEach(1, 1, 1);
  detector->stop();
  expectEach(0, 0, 0);
  detector->start();
  expectEach(1, 1, 1);
  detector->stop();

  // Without the down monitor no drag is armed.
  platform::refuseMonitors(EventMonitorScope::global, platform::kEventMaskLeftMouseDown);
  detector->start();
  expectEach(0, 1, 1);
  putDataOnDragPasteboard();
  press();
  dragTo(kBesideIsland);
  EXPECT_EQ(state.phase(), OverlayPhase::alive);

  platform::allowMonitors();
  // Only the down monitor is lacking now. The other two counts staying at one shows that a retry
  // does not install them twice.
  detector->start();
  expectEach(1, 1, 1);
  release();
  press();
  dragTo(kBesideIsland);
  EXPECT_EQ(state.phase(), OverlayPhase::expanded);
}

TEST_F(DragDetectorTest, eventsPendingWhenTheDetectorGoesDoNothing) {
  putDataOnDragPasteboard();
  press();
  // Injected directly rather than through dragTo(), which would run the loop. The drag is
  // therefore still pending when the detector is destroyed.
  platform::injectEvent(platform::Event{EventType::leftMouseDragged, kBesideIsland, 0},
                        EventDestination::otherApplication);
  detector.reset();
  main.loop().runUntilIdle();
  EXPECT_EQ(state.phase(), OverlayPhase::alive);
  // The mask has every bit set, so a leftover global monitor of any kind would be counted.
  EXPECT_EQ(monitors(~platform::EventMask{0}), 0u);
}

}  // namespace
}  // namespace brimlet
