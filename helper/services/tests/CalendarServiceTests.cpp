/*
 * Runs CalendarService against a scripted calendar database, with a virtual clock and the Berlin
 * time zone, and checks the list it writes to OverlayState and the lines it logs to stderr.
 * start() asks for calendar access, and the database holds the answer until answer() releases it,
 * so a test can stop or drop the service in between. Once access is granted the service loads
 * today's events, and loads them again every five minutes and whenever the store changes.
 * takeLog() empties the log as it reads it, so each check sees only the lines since the last one.
 */
#include "services/CalendarService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/OverlayState.h"
#include "eventkit/CalendarDatabase.h"
#include "foundation/OperatingSystemVersion.h"
#include "foundation/ScopedTimeZone.h"
#include "foundation/UtcDate.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

using platform::Date;
using platform::utcDate;
using platform::eventkit::CalendarDatabase;
using platform::eventkit::Event;
using Ids = std::vector<std::string>;

constexpr double kMinute = 60;
constexpr double kHour = 3600;

// Berlin, Wednesday 10 June 2026, 09:00 local time.
const Date kMorning = utcDate(2026, 6, 10, 7);
// Local midnight of that day: Berlin is two hours ahead of UTC in June, so it falls at 22:00 UTC
// on the 9th.
const Date kMidnight = utcDate(2026, 6, 9, 22);

class CalendarServiceTest : public testing::Test {
 protected:
  CalendarServiceTest() {
    database->answerDelivery().setMode(platform::ReplyDelivery::Mode::held);
    // Googletest allows one capture of stderr at a time, so each capture must be ended before
    // another begins; the destructor ends the last one.
    testing::internal::CaptureStderr();
  }
  ~CalendarServiceTest() override { testing::internal::GetCapturedStderr(); }

  void addEvent(std::optional<std::string> id, Date start, double minutes = 30,
                std::optional<std::string> title = "Meeting") {
    database->addEvent(Event{std::move(id), std::move(title), start,
                             start.adding(minutes * kMinute), false, work});
  }
  // Lets pending requests reach the store, the user's answers reach the service, and
  // everything they lead to run.
  void answer() {
    // The request has to reach the store first, or there would be no held answer to release. The
    // second run is for what the answer queues on the main loop.
    main.loop().runUntilIdle();
    database->answerDelivery().releaseHeld();
    main.loop().runUntilIdle();
  }
  Ids shownIds() const {
    Ids ids;
    for (const auto& e : state.calendarEvents()) ids.push_back(e.id);
    return ids;
  }
  // The service's log lines since the last call.
  std::vector<std::string> takeLog() {
    // Reading the captured text also ends the capture, so a new one starts at once to keep later
    // lines.
    std::istringstream text(testing::internal::GetCapturedStderr());
    testing::internal::CaptureStderr();
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  // Compares only the beginning of the line, so a load counts whatever number of events it found.
  int loadLines(const std::vector<std::string>& log) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
      return l.starts_with("[CalendarService] loaded ");
    }));
  }

  platform::ScopedTimeZone zone{"Europe/Berlin"};
  platform::VirtualMainLoop main{kMorning.unixSeconds()};
  platform::eventkit::ScopedCalendarDatabase database;
  std::shared_ptr<const platform::eventkit::Calendar> work =
      database->addCalendar("Work", platform::CoreGraphicsColor::rgb(0.2, 0.6, 0.4));
  OverlayState state;
  std::shared_ptr<CalendarService> service = CalendarService::create(state);
};

TEST_F(CalendarServiceTest, showsTheSixEarliestOfTodaysEventsWithEqualStartsInStoreOrder) {
  addEvent("16:00", kMidnight.adding(16 * kHour));
  addEvent("yesterday", kMidnight.adding(-2 * kHour));
  // Added before "11:00-a", so ordering equal starts by identifier would show up in the result.
  addEvent("11:00-b", kMidnight.adding(11 * kHour));
  addEvent("08:00", kMidnight.adding(8 * kHour));
  addEvent("tomorrow", kMidnight.adding(25 * kHour));
  addEvent("11:00-a", kMidnight.adding(11 * kHour));
  addEvent("18:00", kMidnight.adding(18 * kHour));
  addEvent("11:00-c", kMidnight.adding(11 * kHour));
  addEvent("09:30", kMidnight.adding(9.5 * kHour));
  addEvent("20:00", kMidnight.adding(20 * kHour));
  database->addEvent(
      Event{"all-day", "Holiday", kMidnight, kMidnight.adding(24 * kHour), true, work});

  service->start();
  answer();

  // Nine of the eleven events are today's, and 16:00, 18:00 and 20:00 fall past the limit of six.
  // The all-day event leads because it starts at midnight, and 08:00 stays although it is already
  // over at 09:00.
  EXPECT_EQ(shownIds(), (Ids{"all-day", "08:00", "09:30", "11:00-b", "11:00-a", "11:00-c"}));
  EXPECT_TRUE(state.calendarEvents().front().isAllDay);
  EXPECT_EQ(state.calendarEvents()[1].startDate, kMidnight.adding(8 * kHour));
  EXPECT_EQ(state.calendarEvents()[1].endDate, kMidnight.adding(8.5 * kHour));
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"[CalendarService] requesting calendar access",
                                                 "[CalendarService] calendar full access granted",
                                                 "[CalendarService] loaded 6 calendar events"}));
}

TEST_F(CalendarServiceTest, aCrowdOfEventsAtOneMomentKeepsItsStoreOrder) {
  // Enough of them that an unstable sort would shuffle them.
  for (int i = 0; i < 40; ++i) {
    // The four early events are added among the others, at 5, 15, 25 and 35, so the list has to be
    // sorted and cannot just keep the store's order. They take four of the six places and leave
    // two for the first events at ten.
    if (i % 10 == 5) addEvent("early-" + std::to_string(i), kMidnight.adding(8 * kHour));
    addEvent("ten-" + std::to_string(i), kMidnight.adding(10 * kHour));
  }
  service->start();
  answer();
  EXPECT_EQ(shownIds(), (Ids{"early-5", "early-15", "early-25", "early-35", "ten-0", "ten-1"}));
}

TEST_F(CalendarServiceTest, fillsInMissingIdentifiersTitlesAndColours) {
  // A pattern has no single colour to take over, so the event falls back to system blue.
  auto patterned = database->addCalendar("Shared", platform::CoreGraphicsColor::pattern());
  database->addEvent(Event{std::nullopt, std::nullopt, kMorning, kMorning, false, patterned});
  addEvent("empty-title", kMorning.adding(kHour), 30, "");

  service->start();
  answer();

  const auto& shown = state.calendarEvents();
  ASSERT_EQ(shown.size(), 2u);
  // The fixed 4 and the 8, 9, A or B are the version and variant marks of a random UUID.
  const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  EXPECT_TRUE(std::regex_match(shown[0].id, uuid)) << shown[0].id;
  EXPECT_EQ(shown[0].title, "Untitled");
  EXPECT_EQ(shown[0].calendarColor, platform::Color::systemBlue());
  // Only a missing title is replaced; an empty one is kept as it is.
  EXPECT_EQ(shown[1].title, "");
  EXPECT_EQ(shown[1].calendarColor, platform::Color::rgb(0.2, 0.6, 0.4));

  // A copy, because the reload below replaces the list that `shown` refers to.
  const std::string firstId = shown[0].id;
  database->removeAllEvents();
  database->addEvent(Event{std::nullopt, std::nullopt, kMorning, kMorning, false, patterned});
  // No answer is needed here: the change in the store is enough to load again.
  main.loop().runUntilIdle();
  ASSERT_EQ(state.calendarEvents().size(), 1u);
  // The identifier is made up anew on each load, so an event without one does not keep its
  // identity between loads.
  EXPECT_NE(state.calendarEvents()[0].id, firstId);
}

TEST_F(CalendarServiceTest, startingTwiceAsksTwiceButInstallsOneTimerAndOneObserver) {
  addEvent("standup", kMorning);
  service->start();
  service->start();
  answer();
  auto log = takeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "[CalendarService] requesting calendar access"), 2);
  // Each of the two answers loads the list once; only the timer and the observer are shared.
  EXPECT_EQ(loadLines(log), 2);
  EXPECT_EQ(database->fullAccessRequestCount(), 2);
  EXPECT_EQ(main.loop().validTimerCount(), 1u);
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 1u);

  // One tick and one store change: one fetch each.
  main.loop().advanceBy(platform::seconds(300));
  // A second timer would make this two loads, and a second observer would do the same to the check
  // after it.
  EXPECT_EQ(loadLines(takeLog()), 1);
  addEvent("review", kMorning.adding(kHour));
  main.loop().runUntilIdle();
  EXPECT_EQ(loadLines(takeLog()), 1);
  EXPECT_EQ(shownIds(), (Ids{"standup", "review"}));
}

TEST_F(CalendarServiceTest, stopKeepsTheListAndNothingFetchesAfterwards) {
  addEvent("standup", kMorning);
  service->start();
  answer();
  ASSERT_EQ(shownIds(), Ids{"standup"});
  // Throws away the lines of the start, so that the log checked below covers only the time after
  // stop().
  takeLog();

  service->stop();
  addEvent("review", kMorning.adding(kHour));
  // Three periods of the refresh timer, with a store change waiting as well.
  main.loop().advanceBy(platform::seconds(900));
  EXPECT_EQ(shownIds(), Ids{"standup"});
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(main.loop().validTimerCount(), 0u);
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 0u);

  // Only an answer that was already on its way still fetches.
  service->start();
  // stop() does not take back a request already made: its answer still loads the list once, which
  // now brings in "review".
  service->stop();
  answer();
  EXPECT_EQ(shownIds(), (Ids{"standup", "review"}));
}

TEST_F(CalendarServiceTest, answersFromTheAgentsThreadAreTakenOnTheMainThread) {
  database->answerDelivery().setMode(platform::ReplyDelivery::Mode::backgroundThread);
  addEvent("standup", kMorning);
  service->start();
  // The answer comes from another thread, so the loop could be idle before it arrives; this waits
  // for the result instead.
  ASSERT_TRUE(main.loop().runUntil([&] { return !state.calendarEvents().empty(); }));
  EXPECT_EQ(shownIds(), Ids{"standup"});
}

TEST_F(CalendarServiceTest, aFullAccessRequestKeepsTheServiceUntilItsAnswerButAnOlderOneDoesNot) {
  addEvent("standup", kMorning);
  service->start();
  // Gives up the test's only reference, so from here on just the pending request keeps the service
  // alive.
  service.reset();
  answer();
  EXPECT_EQ(shownIds(), Ids{"standup"});

  // From here to the end of the test the system counts as macOS 13, where access is asked for in
  // the older way.
  platform::ScopedOperatingSystemVersion ventura({13, 5, 0});
  // Cleared so that the "standup" loaded above cannot pass for a result of the second service.
  state.calendarEvents = {};
  auto older = CalendarService::create(state);
  older->start();
  older.reset();
  // Drops the line about requesting access, so an empty log afterwards means the answer itself
  // found no service.
  takeLog();
  answer();
  EXPECT_TRUE(shownIds().empty());
  EXPECT_TRUE(takeLog().empty());
}

struct ClockChangeDay {
  const char* what;
  Date now;
  Date midnight;
  Date nextMidnight;
};
// Googletest finds this by the argument's type and prints the description instead of the raw bytes
// when a case fails.
void PrintTo(const ClockChangeDay& c, std::ostream* os) {
  *os << c.what;
}

class CalendarDayWindow : public CalendarServiceTest,
                          public testing::WithParamInterface<ClockChangeDay> {};

TEST_P(CalendarDayWindow, runsFromTheRealLocalMidnightToTheNext) {
  const auto& c = GetParam();
  // Moves the clock before start(), so the service works out "today" for the day of the case and
  // not for the fixture's morning.
  main.clock().setWallStart(c.now.unixSeconds());
  // Ends exactly at midnight, so an event that only touches the day must not count as part of it.
  addEvent("late-yesterday", c.midnight.adding(-kMinute), 1);
  addEvent("first-minute", c.midnight, 1);
  addEvent("last-minute", c.nextMidnight.adding(-kMinute), 1);
  addEvent("next-day", c.nextMidnight, 1);
  // Guards against taking the day as 24 hours. On the 25-hour day such a window would end just
  // where this event starts and lose "last-minute"; on the 23-hour day it would reach an hour too
  // far and let in "next-day".
  addEvent("an-hour-before-the-end", c.nextMidnight.adding(-kHour), 1);

  service->start();
  answer();

  EXPECT_EQ(shownIds(), (Ids{"first-minute", "an-hour-before-the-end", "last-minute"})) << c.what;
}

// In March the day runs from 23:00 UTC to 22:00 UTC, 23 hours; in October from 22:00 UTC to 23:00
// UTC on the next date, 25 hours.
INSTANTIATE_TEST_SUITE_P(
    Berlin, CalendarDayWindow,
    testing::Values(ClockChangeDay{"23 hours when the clocks go forward", utcDate(2026, 3, 29, 10),
                                   utcDate(2026, 3, 28, 23), utcDate(2026, 3, 29, 22)},
                    ClockChangeDay{"25 hours when the clocks go back", utcDate(2026, 10, 25, 10),
                                   utcDate(2026, 10, 24, 22), utcDate(2026, 10, 25, 23)}));

// One answer to the access request on one system version, the log line it leads to (without the
// service's prefix) and whether events are loaded after it.
struct AnswerCase {
  const char* what;
  platform::OperatingSystemVersion os;
  platform::eventkit::AccessAnswer answer;
  const char* logged;
  bool fetches;
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.what;
}

class CalendarAccessAnswers : public CalendarServiceTest,
                              public testing::WithParamInterface<AnswerCase> {};

TEST_P(CalendarAccessAnswers, askOnThePathOfTheSystemAndLogTheAnswer) {
  const auto& c = GetParam();
  platform::ScopedOperatingSystemVersion os(c.os);
  database->setAccessAnswer(c.answer);
  addEvent("standup", kMorning);
  // An entry from before, so that an empty list at the end proves the service wrote it and did not
  // just leave the list alone.
  state.calendarEvents = {CalendarEvent{"stale", "Old", kMorning, kMorning, false, {}}};

  service->start();
  answer();

  // From macOS 14 on the service asks for full access, and before that for access to events;
  // exactly one of the two counts may rise.
  const bool modern = c.os.major >= 14;
  EXPECT_EQ(database->fullAccessRequestCount(), modern ? 1 : 0) << c.what;
  EXPECT_EQ(database->eventAccessRequestCount(), modern ? 0 : 1) << c.what;
  std::vector<std::string> expected{"[CalendarService] requesting calendar access",
                                    std::string("[CalendarService] ") + c.logged};
  if (c.fetches) expected.push_back("[CalendarService] loaded 1 calendar events");
  EXPECT_EQ(takeLog(), expected) << c.what;
  EXPECT_EQ(shownIds(), c.fetches ? Ids{"standup"} : Ids{}) << c.what;

  // Every refresh while access is missing writes an empty list again, silently.
  if (c.fetches) return;
  // Counts writes and not contents, because a refresh replaces an empty list with another empty
  // one.
  int stores = 0;
  auto counting = state.calendarEvents.publisher().sink([&](const auto&) { ++stores; });
  main.loop().advanceBy(platform::seconds(300));
  EXPECT_EQ(stores, 2) << c.what;  // the current value on subscribing, then the refresh
  // The refresh without access leaves no "loaded" line, so the count of writes above is its only
  // trace.
  EXPECT_EQ(loadLines(takeLog()), 0) << c.what;
}

// Both paths are taken through a grant, a refusal and a failure. The failure on macOS 14 carries
// true along with an error: the error decides, so nothing is loaded.
INSTANTIATE_TEST_SUITE_P(
    BothPaths, CalendarAccessAnswers,
    testing::Values(
        AnswerCase{
            "granted on macOS 14", {14, 0, 0}, {true, {}}, "calendar full access granted", true},
        AnswerCase{
            "refused on macOS 15", {15, 2, 0}, {false, {}}, "calendar full access denied", false},
        AnswerCase{"failed on macOS 14",
                   {14, 1, 0},
                   {true, "The calendar agent is unavailable."},
                   "calendar access request failed: The calendar agent is unavailable.",
                   false},
        AnswerCase{"granted on macOS 13", {13, 6, 0}, {true, {}}, "calendar access granted", true},
        AnswerCase{"refused on macOS 13", {13, 0, 0}, {false, {}}, "calendar access denied", false},
        AnswerCase{"failed on macOS 13",
                   {13, 6, 0},
                   {false, "The calendar agent is unavailable."},
                   "calendar access request failed: The calendar agent is unavailable.",
                   false}));

}  // namespace
}  // namespace brimlet
