/*
 * Checks how readCalendarFile turns iCalendar text into one calendar and the events that overlap a
 * time window. Tables of cases feed it either fixture files or small texts put together by
 * `calendar` and `event`, and compare occurrences, names, colours, start times or the reason of
 * the error thrown. Times are expected as UTC instants, so tests whose result depends on local
 * time set the zone before they read.
 */
#include "eventkit/ICalendarFile.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "eventkit/tests/CalendarFixtures.h"
#include "foundation/ScopedTimeZone.h"
#include "testing/CaseNames.h"

namespace platform::eventkit {
namespace {

using namespace std::string_literals;
using fixtures::calendarFixtureText;
using fixtures::kTodayEnd;
using fixtures::kTodayStart;

// Seconds in a day without a clock change. The windows shifted by it stay within June 2026, when
// Berlin keeps to UTC+2.
constexpr double kDay = 86400;

// What an occurrence is, in short: identifier, title, start and end, all-day.
struct Seen {
  std::string id;
  std::string title;
  Date start;
  Date end;
  bool allDay = false;
  bool operator==(const Seen&) const = default;
};
// GoogleTest finds PrintTo through the argument's namespace and uses it in failure messages, so it
// must stay in the same namespace as the type.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.id << " \"" << s.title << "\" " << s.start.unixSeconds() << "-" << s.end.unixSeconds()
      << (s.allDay ? " all-day" : "");
}

// A missing identifier or title becomes "-", which a real "-" would match too; the test of missing
// values therefore looks at the optionals themselves.
std::vector<Seen> seen(const CalendarFileContents& contents) {
  std::vector<Seen> out;
  for (const auto& e : contents.events)
    out.push_back({e.eventIdentifier.value_or("-"), e.title.value_or("-"), e.startDate, e.endDate,
                   e.isAllDay});
  return out;
}

struct WindowCase {
  const char* name;
  const char* file;
  Date windowStart;
  Date windowEnd;
  std::vector<Seen> expected;
};
void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.name;
}

class CalendarFileWindows : public testing::TestWithParam<WindowCase> {
 protected:
  ScopedTimeZone zone{fixtures::kZone};
};

TEST_P(CalendarFileWindows, giveTheOccurrencesOverlappingTheWindowInLocalTime) {
  const auto& c = GetParam();
  // The file name serves twice: it picks the fixture and it begins the expected identifiers.
  const auto contents =
      readCalendarFile(calendarFixtureText(c.file), c.file, "fallback", c.windowStart, c.windowEnd);
  EXPECT_EQ(seen(contents), c.expected);
  for (const auto& e : contents.events) EXPECT_EQ(e.calendar, contents.calendar);
}

// File name and UID; for a recurring event the occurrence's original start in UTC follows. The
// moved meeting of 10 June keeps 20260610T073000Z although it now starts at 09:00 UTC.
const std::string kWeekly = "weekly-meeting.ics/weekly-sync/";

// The meeting is at 09:30 in Berlin: 07:30 UTC in June but 08:30 UTC in December. Of the
// Wednesdays 3, 10 and 17 June, the 17th is the cancelled one. An all-day event ends at the
// midnight after its last day, and the trip comes back with its full span of 12 to 15 June, not
// cut to the window of the 13th. The late call starts at 20:00 on 9 June in New York, which is
// 02:00 on 10 June in Berlin, so the window of the 9th must stay empty.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CalendarFileWindows,
    testing::Values(
        WindowCase{"todays_weekly_meeting_is_the_moved_one",
                   "weekly-meeting.ics",
                   kTodayStart,
                   kTodayEnd,
                   {{kWeekly + "20260610T073000Z", "Weekly sync (moved)", utcDate(2026, 6, 10, 9),
                     utcDate(2026, 6, 10, 9, 30)}}},
        WindowCase{"three_weeks_skip_the_cancelled_one",
                   "weekly-meeting.ics",
                   utcDate(2026, 6, 1),
                   utcDate(2026, 6, 22),
                   {{kWeekly + "20260603T073000Z", "Weekly sync", utcDate(2026, 6, 3, 7, 30),
                     utcDate(2026, 6, 3, 8)},
                    {kWeekly + "20260610T073000Z", "Weekly sync (moved)", utcDate(2026, 6, 10, 9),
                     utcDate(2026, 6, 10, 9, 30)}}},
        WindowCase{"winter_weeks_keep_the_berlin_wall_time",
                   "weekly-meeting.ics",
                   utcDate(2026, 12, 1),
                   utcDate(2026, 12, 3),
                   {{kWeekly + "20261202T083000Z", "Weekly sync", utcDate(2026, 12, 2, 8, 30),
                     utcDate(2026, 12, 2, 9)}}},
        WindowCase{"nothing_before_the_series_starts",
                   "weekly-meeting.ics",
                   utcDate(2026, 4, 1),
                   utcDate(2026, 5, 5),
                   {}},
        WindowCase{"an_all_day_event_runs_midnight_to_midnight",
                   "all-day.ics",
                   kTodayStart,
                   kTodayEnd,
                   {{"all-day.ics/summer-fair", "Summer fair", kTodayStart, kTodayEnd, true}}},
        WindowCase{"a_day_within_a_three_day_event",
                   "all-day.ics",
                   kTodayStart.adding(3 * kDay),
                   kTodayEnd.adding(3 * kDay),
                   {{"all-day.ics/trip", "Trip to the coast", kTodayStart.adding(2 * kDay),
                     kTodayStart.adding(5 * kDay), true}}},
        WindowCase{"new_york_times_become_berlin_times",
                   "other-zone.ics",
                   kTodayStart,
                   kTodayEnd,
                   {{"other-zone.ics/late-call", "Late call with New York", utcDate(2026, 6, 10),
                     utcDate(2026, 6, 10, 0, 45)},
                    {"other-zone.ics/standup-ny", "New York stand-up", utcDate(2026, 6, 10, 12),
                     utcDate(2026, 6, 10, 12, 15)}}},
        WindowCase{"the_late_call_is_not_on_the_day_before",
                   "other-zone.ics",
                   kTodayStart.adding(-kDay),
                   kTodayStart,
                   {}}),
    platform::testcases::namedBy(&WindowCase::name));

// An all-day date names no zone, so 10 June starts at local midnight: 04:00 UTC in New York, where
// June is at UTC-4, against 22:00 UTC the evening before in Berlin.
TEST(CalendarFile, anAllDayEventFollowsTheLocalZone) {
  ScopedTimeZone zone("America/New_York");
  const auto contents = readCalendarFile(calendarFixtureText("all-day.ics"), "all-day.ics", "x",
                                         utcDate(2026, 6, 10, 4), utcDate(2026, 6, 11, 4));
  ASSERT_EQ(contents.events.size(), 1u);
  EXPECT_EQ(contents.events[0].startDate, utcDate(2026, 6, 10, 4));
  EXPECT_EQ(contents.events[0].endDate, utcDate(2026, 6, 11, 4));
}

// The parts are joined as they are, so each line in `header` and `events` must bring its own CRLF.
std::string calendar(const std::string& header, const std::string& events = "") {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n" + header + events +
         "END:VCALENDAR\r\n";
}

// The UID is the same for each event made here; a test that needs an event without one writes it
// out in full.
std::string event(const std::string& lines) {
  return "BEGIN:VEVENT\r\nUID:e\r\nDTSTAMP:20260501T120000Z\r\n" + lines + "END:VEVENT\r\n";
}

struct CalendarCase {
  const char* name;
  std::string header;
  std::string title;
  std::optional<std::array<double, 4>> rgba;  // none: the default colour
};
void PrintTo(const CalendarCase& c, std::ostream* os) {
  *os << c.name;
}

class CalendarProperties : public testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarProperties, nameTheCalendarAndColourIt) {
  const auto& c = GetParam();
  // These texts hold no events, so neither the window nor the local zone affects the result.
  const auto contents =
      readCalendarFile(calendar(c.header), "file.ics", "file", kTodayStart, kTodayEnd);
  EXPECT_EQ(contents.calendar->calendarIdentifier, "file.ics");
  EXPECT_EQ(contents.calendar->title, c.title);
  const auto expected =
      c.rgba ? CoreGraphicsColor::rgb((*c.rgba)[0], (*c.rgba)[1], (*c.rgba)[2], (*c.rgba)[3])
             : defaultCalendarColor();
  ASSERT_EQ(contents.calendar->color.model, CoreGraphicsColor::Model::rgb);
  // The tolerance absorbs rounding yet is far below one step of an 8-bit channel, 1/255 or about
  // 0.0039, so a neighbouring value still fails.
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(contents.calendar->color.components[i], expected.components[i], 1e-4) << i;
}

// NAME wins over X-WR-CALNAME, and the backslash before a comma is iCalendar escaping that must
// not reach the title. Colour names ignore case, and green has 128 as in CSS, where X11 has 255.
// In the eight-digit form alpha comes last: 80 is 128/255, about 0.5. An unknown colour is no
// error.
INSTANTIATE_TEST_SUITE_P(
    Headers, CalendarProperties,
    testing::Values(
        CalendarCase{"name_before_the_older_property", "NAME:Work\r\nX-WR-CALNAME:Old\r\n", "Work",
                     std::nullopt},
        CalendarCase{"older_name_property", "X-WR-CALNAME:Family\r\n", "Family", std::nullopt},
        CalendarCase{"no_name_gives_the_fallback", "", "file", std::nullopt},
        CalendarCase{"escaped_text", "NAME:Work\\, home\r\n", "Work, home", std::nullopt},
        CalendarCase{"a_css_name", "COLOR:tomato\r\n", "file",
                     std::array<double, 4>{1, 99 / 255.0, 71 / 255.0, 1}},
        CalendarCase{"css_green_not_x11_green", "COLOR:Green\r\n", "file",
                     std::array<double, 4>{0, 128 / 255.0, 0, 1}},
        CalendarCase{"hex", "COLOR:#34C759\r\n", "file",
                     std::array<double, 4>{0x34 / 255.0, 0xC7 / 255.0, 0x59 / 255.0, 1}},
        CalendarCase{"hex_with_alpha", "COLOR:#FF000080\r\n", "file",
                     std::array<double, 4>{1, 0, 0, 0x80 / 255.0}},
        CalendarCase{"an_unknown_colour_gives_the_default", "COLOR:sunset-ish\r\n", "file",
                     std::nullopt}),
    platform::testcases::namedBy(&CalendarCase::name));

// The table above takes its expected default from defaultCalendarColor itself, so a changed value
// would show up here and not there.
TEST(CalendarFile, theDefaultColourIsThePlatformsBlue) {
  const auto blue = defaultCalendarColor();
  EXPECT_EQ(blue.components, (std::vector<double>{10 / 255.0, 132 / 255.0, 1, 1}));
}

struct MalformedCase {
  const char* name;
  std::string text;    // or, when empty, the fixture
  // An empty reason matches every message, so such a case only requires that the text is refused.
  std::string reason;  // a part of the error's message
  // When set, it is read in place of `text`. The case "empty" leaves it null and so really reads
  // an empty text.
  const char* fixture = nullptr;
};
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.name;
}

class MalformedCalendars : public testing::TestWithParam<MalformedCase> {
 protected:
  ScopedTimeZone zone{fixtures::kZone};
};

TEST_P(MalformedCalendars, areRefusedWithTheReason) {
  const auto& c = GetParam();
  try {
    readCalendarFile(c.fixture ? calendarFixtureText(c.fixture) : c.text, "bad.ics", "bad",
                     kTodayStart, kTodayEnd);
    FAIL() << "read as a calendar";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
  }
}

// The `s` suffix on the NUL case is needed: a plain literal would end at the NUL when converted to
// std::string and lose the rest of the line. An end before the start is refused with the same
// words whether it comes from DTEND or from a negative DURATION.
INSTANTIATE_TEST_SUITE_P(
    Texts, MalformedCalendars,
    testing::Values(
        MalformedCase{"the_broken_fixture", "", "", "broken.ics"},
        MalformedCase{"not_icalendar", "hello, calendar\n", ""}, MalformedCase{"empty", "", ""},
        MalformedCase{"no_calendar", event("DTSTART:20260610T120000Z\r\n"), "VCALENDAR"},
        MalformedCase{"two_calendars", calendar("") + calendar(""), "VCALENDAR"},
        MalformedCase{"a_nul_byte", calendar("NAME:a\0b\r\n"s), "NUL"},
        MalformedCase{"no_start", calendar("", event("SUMMARY:x\r\n")), "no start"},
        MalformedCase{"an_unknown_zone",
                      calendar("", event("DTSTART;TZID=Mars/Olympus:20260610T120000\r\n")),
                      "Mars/Olympus"},
        MalformedCase{"ends_before_it_starts",
                      calendar("", event("DTSTART:20260610T120000Z\r\nDTEND:20260610T110000Z\r\n")),
                      "ends before it starts"},
        MalformedCase{"a_negative_duration",
                      calendar("", event("DTSTART:20260610T120000Z\r\nDURATION:-PT1H\r\n")),
                      "ends before it starts"},
        MalformedCase{"a_bad_rule",
                      calendar("", event("DTSTART:20260610T120000Z\r\nRRULE:FREQ=SOMETIMES\r\n")),
                      ""}),
    platform::testcases::namedBy(&MalformedCase::name));

struct RecurrenceCase {
  const char* name;
  std::string lines;
  std::vector<Date> starts;
};
void PrintTo(const RecurrenceCase& c, std::ostream* os) {
  *os << c.name;
}

class Recurrences : public testing::TestWithParam<RecurrenceCase> {
 protected:
  ScopedTimeZone zone{fixtures::kZone};
};

// The window is the Berlin day of 10 June, from 22:00 to 22:00 UTC, and start times alone are
// compared.
TEST_P(Recurrences, expandForTheLocalDay) {
  const auto& c = GetParam();
  const auto contents =
      readCalendarFile(calendar("", event(c.lines)), "r.ics", "r", kTodayStart, kTodayEnd);
  std::vector<Date> starts;
  for (const auto& e : contents.events) starts.push_back(e.startDate);
  EXPECT_EQ(starts, c.starts);
}

// The floating 08:30 series began in winter but gives 06:30 UTC in June, since it follows the
// local clock. The second of two evening events runs from 21:00 to 23:00 UTC, so it overlaps the
// window and keeps its start from before it. UNTIL and COUNT=9 both make 9 June, 12:00 UTC the
// last occurrence, ten hours before the window opens. An EXDATE may be a whole day or a UTC time:
// 12:00 UTC removes the 14:00 Berlin occurrence.
INSTANTIATE_TEST_SUITE_P(
    Rules, Recurrences,
    testing::Values(
        RecurrenceCase{"daily_for_years_floating_local",
                       "DTSTART:20200101T083000\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY\r\n",
                       {utcDate(2026, 6, 10, 6, 30)}},
        RecurrenceCase{"hourly_gives_every_hour_of_the_day",
                       "DTSTART:20260609T000000Z\r\nRRULE:FREQ=HOURLY;INTERVAL=6\r\n",
                       {utcDate(2026, 6, 10, 0), utcDate(2026, 6, 10, 6), utcDate(2026, 6, 10, 12),
                        utcDate(2026, 6, 10, 18)}},
        RecurrenceCase{"one_starting_yesterday_that_runs_into_today",
                       "DTSTART:20260608T210000Z\r\nDURATION:PT2H\r\nRRULE:FREQ=DAILY;COUNT=2\r\n",
                       {utcDate(2026, 6, 9, 21)}},
        RecurrenceCase{"ended_by_until",
                       "DTSTART:20260601T120000Z\r\nRRULE:FREQ=DAILY;UNTIL=20260609T120000Z\r\n",
                       {}},
        RecurrenceCase{
            "ended_by_count", "DTSTART:20260601T120000Z\r\nRRULE:FREQ=DAILY;COUNT=9\r\n", {}},
        RecurrenceCase{
            "an_exdate_of_a_whole_day",
            "DTSTART:20260601T120000Z\r\nRRULE:FREQ=DAILY\r\nEXDATE;VALUE=DATE:20260610\r\n",
            {}},
        RecurrenceCase{"an_exdate_in_utc_of_a_zoned_series",
                       "DTSTART;TZID=Europe/Berlin:20260601T140000\r\nRRULE:FREQ=DAILY\r\n"
                       "EXDATE:20260610T120000Z\r\n",
                       {}},
        RecurrenceCase{"an_rdate_adds_one",
                       "DTSTART:20260601T120000Z\r\nRDATE:20260610T150000Z\r\n",
                       {utcDate(2026, 6, 10, 15)}},
        RecurrenceCase{"an_all_day_series",
                       "DTSTART;VALUE=DATE:20260603\r\nRRULE:FREQ=WEEKLY\r\n",
                       {kTodayStart}}),
    platform::testcases::namedBy(&RecurrenceCase::name));

TEST(CalendarFile, eventsWithoutUidOrSummaryHaveNone) {
  ScopedTimeZone zone(fixtures::kZone);
  const std::string text =
      calendar("", "BEGIN:VEVENT\r\nDTSTART:20260610T120000Z\r\nEND:VEVENT\r\n" +
                       event("SUMMARY:\r\nDESCRIPTION:\r\nDTSTART:20260610T130000Z\r\n"));
  const auto contents = readCalendarFile(text, "n.ics", "n", kTodayStart, kTodayEnd);
  ASSERT_EQ(contents.events.size(), 2u);
  EXPECT_FALSE(contents.events[0].eventIdentifier);
  // A missing SUMMARY gives no title, while the empty one of the second event gives an empty
  // title.
  EXPECT_FALSE(contents.events[0].title);
  // With neither DTEND nor DURATION a timed event has no length, yet it still counts as inside the
  // window.
  EXPECT_EQ(contents.events[0].endDate, contents.events[0].startDate);
  EXPECT_EQ(contents.events[1].eventIdentifier, "n.ics/e");
  EXPECT_EQ(contents.events[1].title, "");
}

}  // namespace
}  // namespace platform::eventkit
