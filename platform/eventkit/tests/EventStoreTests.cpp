/*
 * Tests event stores against a calendar database installed afresh for each test: which events a
 * query gives, how access answers arrive and who sends change notifications. The fixture supplies
 * the main loop, the database, a default calendar and one fixed day from which hours are counted.
 * Stores are locals of the test bodies, so they close before the fixture's database, whose
 * destructor checks for that.
 */
#include "eventkit/EventStore.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "eventkit/CalendarDatabase.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"

namespace platform::eventkit {
namespace {

constexpr double kHour = 3600;

class EventStoreTest : public testing::Test {
 protected:
  // Hours count from `day`, so -2 lies two hours before it. Without a calendar the event goes into
  // `work`.
  Event event(std::string id, double startHour, double endHour,
              std::shared_ptr<const Calendar> calendar = nullptr) {
    return Event{std::move(id),
                 std::nullopt,
                 day.adding(startHour * kHour),
                 day.adding(endHour * kHour),
                 false,
                 calendar ? calendar : work};
  }
  std::vector<std::string> ids(const std::vector<Event>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.eventIdentifier.value_or("?"));
    return out;
  }
  // In held mode the completion runs inside releaseHeld(), so no answer is still under way on the
  // background thread when the test goes on. The delivery stays in held mode afterwards.
  void askForAccess(EventStore& store) {
    database->answerDelivery().setMode(ReplyDelivery::Mode::held);
    store.requestAccessToEvents([](const AccessAnswer&) {});
    database->answerDelivery().releaseHeld();
  }

  // Members are built in this order and destroyed in reverse: `work` is added through `database`,
  // and the loop outlives both.
  VirtualMainLoop main;
  ScopedCalendarDatabase database;
  const Date day = Date::fromUnix(1'800'000'000);
  std::shared_ptr<const Calendar> work =
      database->addCalendar("Work", CoreGraphicsColor::rgb(1, 0, 0));
};

TEST_F(EventStoreTest, givesTheEventsOverlappingTheWindowInStoreOrderOnceAccessIsGranted) {
  auto home = database->addCalendar("Home", CoreGraphicsColor::pattern());
  // Added first although it is late in the day, so the expected list shows store order and not a
  // sort by date.
  database->addEvent(event("late", 20, 21));
  // Only touches the window's start and is left out, unlike the event of no length at the same
  // hour.
  database->addEvent(event("ends-at-start", -2, 0));
  database->addEvent(event("early", 1, 2, home));
  database->addEvent(event("across-start", -1, 1));
  database->addEvent(event("instant-at-start", 0, 0));
  database->addEvent(event("starts-at-end", 24, 25));
  database->addEvent(event("across-end", 23, 26));
  EventStore store;
  const auto today = store.predicateForEvents(day, day.adding(24 * kHour), std::nullopt);

  // Nobody has asked yet, so the status is still undetermined and the store shows nothing.
  EXPECT_TRUE(store.events(today).empty());
  database->setAccessAnswer({false, std::nullopt});
  askForAccess(store);
  EXPECT_TRUE(store.events(today).empty());
  database->setAccessAnswer({true, std::nullopt});
  askForAccess(store);

  using Ids = std::vector<std::string>;
  EXPECT_EQ(ids(store.events(today)),
            (Ids{"late", "early", "across-start", "instant-at-start", "across-end"}));
  const auto homeOnly = store.predicateForEvents(day, day.adding(24 * kHour), {{home}});
  EXPECT_EQ(ids(store.events(homeOnly)), Ids{"early"});
}

TEST_F(EventStoreTest, answersOnItsOwnThreadOrWhenHeldAnswersAreReleased) {
  EventStore store;
  std::thread::id answeredOn;
  AccessAnswer got;
  bool answered = false;
  database->setAccessAnswer({false, std::nullopt});
  // Runs on the database's thread. Both results are written before the post, and the main thread
  // reads them only after the posted task has set `answered`, so they need no lock.
  store.requestAccessToEvents([&](const AccessAnswer& a) {
    got = a;
    answeredOn = std::this_thread::get_id();
    main.loop().post([&] { answered = true; });
  });
  ASSERT_TRUE(main.loop().runUntil([&] { return answered; }));
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  EXPECT_FALSE(got.granted);
  EXPECT_EQ(database->authorizationStatus(), AuthorizationStatus::denied);

  database->answerDelivery().setMode(ReplyDelivery::Mode::held);
  // Scripts a grant together with an error, to show that the full-access path turns the grant into
  // false.
  database->setAccessAnswer({true, "The operation couldn't be completed."});
  int calls = 0;
  store.requestFullAccessToEvents([&](const AccessAnswer& a) {
    ++calls;
    got = a;
  });
  EXPECT_EQ(calls, 0);
  database->answerDelivery().releaseHeld();
  EXPECT_EQ(calls, 1);
  // A failed request brings no verdict and leaves the status alone.
  EXPECT_FALSE(got.granted);
  EXPECT_EQ(got.errorDescription, "The operation couldn't be completed.");
  EXPECT_EQ(database->authorizationStatus(), AuthorizationStatus::denied);
  EXPECT_EQ(database->eventAccessRequestCount(), 1);
  EXPECT_EQ(database->fullAccessRequestCount(), 1);
}

TEST_F(EventStoreTest, everyStorePostsItsOwnChangedNotificationOnEachChange) {
  EventStore observed;
  EventStore other;
  std::vector<const void*> senders;
  // Names `observed` as the sender to listen to, so posts from `other` are filtered out.
  auto token = NotificationCenter::defaultCenter().addObserver(
      EventStore::kChangedNotification, &observed,
      [&](const Notification& n) { senders.push_back(n.sender); });
  database->addEvent(event("a", 1, 2));
  database->removeAllEvents();
  main.loop().runUntilIdle();
  // Two changes reach two stores, which makes four posts; only the two from `observed` arrive.
  EXPECT_EQ(senders, (std::vector<const void*>{&observed, &observed}));
  // The callback refers to the local `senders`, so it must be gone before that is destroyed.
  NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
}  // namespace platform::eventkit
