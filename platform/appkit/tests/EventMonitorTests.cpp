/*
 * Exercises monitor registration and dispatch by pushing events through `injectEvent` and checking
 * what the callbacks saw, what the call returned and where the pointer ended up. Global monitors
 * are tried with events bound for other applications, local ones with events bound for this one,
 * whose return value is the event as the local monitors left it. Monitors and pointer location
 * outlive a test's locals, so the fixture sets the pointer to the origin first and clears the
 * monitors last.
 */
#include "appkit/EventMonitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/EventInjection.h"
#include "appkit/Pointer.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

// A mask is the bit at the position of the event type's number: types 1, 2, 5 and 6 give 0x02 +
// 0x04 + 0x20 + 0x40 = 0x66.
static_assert((kEventMaskLeftMouseDown | kEventMaskLeftMouseUp | kEventMaskMouseMoved |
               kEventMaskLeftMouseDragged) == 0x66);
// Scroll wheel is type 22, and 1 << 22 is 0x400000; the same 22 shows up in the "all:22" entry
// below.
static_assert(kEventMaskScrollWheel == 0x400000);
static_assert(kEventMaskKeyDown == 0x400);

class EventMonitorTest : public testing::Test {
 protected:
  EventMonitorTest() { setMouseLocation({}); }
  // Recorded callbacks hold `this`, so they have to be gone before `seen` is destroyed.
  ~EventMonitorTest() override { resetEventMonitors(); }

  // A global monitor that writes `name` and the event's type into `seen`.
  std::optional<EventMonitor> recordGlobally(EventMask mask, std::string name) {
    // `name` is captured by copy because the parameter ends with this call while the monitor lives
    // on.
    return addGlobalMonitorForEvents(mask, [this, name](const Event& e) {
      seen.push_back(name + ":" + std::to_string(static_cast<unsigned>(e.type)));
    });
  }

  VirtualMainLoop main;
  std::vector<std::string> seen;
};

Event at(EventType type, double x, double y) {
  return Event{type, {x, y}, 0};
}

TEST_F(EventMonitorTest, globalMonitorsSeeOnlyMatchingEventsOfOtherApplicationsInOrder) {
  const auto moves = recordGlobally(kEventMaskMouseMoved | kEventMaskLeftMouseDragged, "moves");
  const auto downs = recordGlobally(kEventMaskLeftMouseDown, "downs");
  const auto everything = recordGlobally(~EventMask{0}, "all");
  ASSERT_TRUE(moves && downs && everything);

  EXPECT_EQ(injectEvent(at(EventType::leftMouseDragged, 1, 2), EventDestination::otherApplication),
            std::nullopt);
  injectEvent(at(EventType::leftMouseDown, 3, 4), EventDestination::otherApplication);
  injectEvent(at(EventType::scrollWheel, 5, 6), EventDestination::otherApplication);
  injectEvent(at(EventType::leftMouseDown, 7, 8), EventDestination::thisApplication);

  // The drag reaches "moves" before "all", the order of registration, and skips "downs". The last
  // press, bound for this application, leaves no entry.
  EXPECT_EQ(seen, (std::vector<std::string>{"moves:6", "all:6", "downs:1", "all:1", "all:22"}));
  EXPECT_EQ(mouseLocation(), (Point{7, 8}));  // own events move the pointer too
}

TEST_F(EventMonitorTest, aKeyPressCarriesThePointerWhereverItIs) {
  std::vector<Point> locations;
  const auto keys = addGlobalMonitorForEvents(
      kEventMaskKeyDown, [&](const Event& e) { locations.push_back(e.locationInScreen); });
  ASSERT_TRUE(keys);
  setMouseLocation({40, 50});
  // The event's own (900, 900) is dropped: the monitor gets the pointer's place, and the pointer
  // stays put.
  injectEvent(at(EventType::keyDown, 900, 900), EventDestination::otherApplication);
  EXPECT_EQ(locations, std::vector<Point>{(Point{40, 50})});
  EXPECT_EQ(mouseLocation(), (Point{40, 50}));
}

TEST_F(EventMonitorTest, localMonitorsPassOnOrSwallowOwnEventsOnly) {
  std::vector<double> deltasSeen;
  const auto doubling = addLocalMonitorForEvents(kEventMaskScrollWheel, [&](const Event& e) {
    deltasSeen.push_back(e.scrollingDeltaY);
    // The event comes in const, so a changed copy is returned, and that copy is what the next
    // monitor receives.
    Event doubled = e;
    doubled.scrollingDeltaY *= 2;
    return std::optional(doubled);
  });
  const auto swallowingDowns = addLocalMonitorForEvents(
      kEventMaskScrollWheel | kEventMaskLeftMouseDown, [&](const Event& e) -> std::optional<Event> {
        deltasSeen.push_back(e.scrollingDeltaY);
        if (e.type == EventType::leftMouseDown) return std::nullopt;
        return e;
      });
  ASSERT_TRUE(doubling && swallowingDowns);

  const auto scrolled =
      injectEvent(Event{EventType::scrollWheel, {1, 1}, 3}, EventDestination::thisApplication);
  ASSERT_TRUE(scrolled);
  EXPECT_EQ(scrolled->scrollingDeltaY, 6);
  // The first monitor saw the injected 3, the second the doubled 6.
  EXPECT_EQ(deltasSeen, (std::vector<double>{3, 6}));

  EXPECT_EQ(injectEvent(at(EventType::leftMouseDown, 1, 1), EventDestination::thisApplication),
            std::nullopt);
  const auto up = at(EventType::leftMouseUp, 2, 2);
  EXPECT_EQ(injectEvent(up, EventDestination::thisApplication), up);  // nobody watches ups
  injectEvent(Event{EventType::scrollWheel, {1, 1}, 9}, EventDestination::otherApplication);
  // The third entry is the press, seen by the second monitor alone; the scroll for another
  // application adds none.
  EXPECT_EQ(deltasSeen.size(), 3u);
}

TEST_F(EventMonitorTest, aRemovedMonitorHearsNothingMoreEvenFromTheSameEvent) {
  // Declared ahead of `first` so that its callback can refer to it; it must be filled in before
  // the event is injected, since the callback dereferences it.
  std::optional<EventMonitor> second;
  const auto first = addGlobalMonitorForEvents(kEventMaskLeftMouseUp, [&](const Event&) {
    seen.push_back("first");
    removeMonitor(*second);
  });
  second = recordGlobally(kEventMaskLeftMouseUp, "second");
  injectEvent(at(EventType::leftMouseUp, 0, 0), EventDestination::otherApplication);
  EXPECT_EQ(seen, std::vector<std::string>{"first"});
  EXPECT_EQ(installedMonitorCount(EventMonitorScope::global, kEventMaskLeftMouseUp), 1u);

  removeMonitor(*first);
  removeMonitor(*first);  // already gone
  injectEvent(at(EventType::leftMouseUp, 0, 0), EventDestination::otherApplication);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(installedMonitorCount(EventMonitorScope::global, ~EventMask{0}), 0u);
}

TEST_F(EventMonitorTest, refusedMonitorsAreNotInstalledUntilAllowed) {
  refuseMonitors(EventMonitorScope::global, kEventMaskKeyDown);
  // One refused type in the mask is enough to refuse the whole monitor, even though mouse moves
  // are allowed.
  EXPECT_FALSE(recordGlobally(kEventMaskKeyDown | kEventMaskMouseMoved, "keys"));
  EXPECT_TRUE(addLocalMonitorForEvents(kEventMaskKeyDown, [](const Event& e) { return e; }));
  const auto moves = recordGlobally(kEventMaskMouseMoved, "moves");
  EXPECT_TRUE(moves);
  EXPECT_EQ(installedMonitorCount(EventMonitorScope::global, kEventMaskKeyDown), 0u);

  allowMonitors();
  EXPECT_TRUE(recordGlobally(kEventMaskKeyDown, "keys"));
  // Counts "moves" and the new "keys". The handle of "keys" was dropped at once, so losing a
  // handle does not uninstall its monitor.
  EXPECT_EQ(installedMonitorCount(EventMonitorScope::global, ~EventMask{0}), 2u);
  EXPECT_EQ(installedMonitorCount(EventMonitorScope::local, kEventMaskKeyDown), 1u);
}

}  // namespace
}  // namespace platform
