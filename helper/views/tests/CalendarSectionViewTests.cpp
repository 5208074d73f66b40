/*
 * Hosts the calendar section over an OverlayState whose event list the tests fill, then reads back
 * texts, frames and paints. The fixture pins the time zone and runs on a virtual main loop, so
 * times and updates come out the same on every machine. Most tests call show() once with their
 * events; a later change to the state reaches the views when the loop runs. The last test compares
 * the whole drawing with a stored picture.
 */
#include "views/CalendarSectionView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/OverlayState.h"
#include "foundation/ScopedTimeZone.h"
#include "foundation/UtcDate.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/testing/ReferenceImage.h"
#include "views/tests/DumpLines.h"

namespace brimlet {
namespace {

using namespace platform::ui;
using platform::Color;
using platform::utcDate;

// The width left to the section itself: show() makes the host 16 points wider and takes 8 off each
// side as padding.
constexpr double kWidth = 220;

CalendarEvent event(std::string id, std::string title, platform::Date start, bool allDay = false,
                    Color color = Color::rgb(0.2, 0.6, 1)) {
  // Every event lasts 1800 s, half an hour; the tests vary the start and the all-day flag.
  return {std::move(id), std::move(title), start, start.adding(1800), allDay, color};
}

class CalendarSection : public ::testing::Test {
 protected:
  // The events go into the state before the host is built, so its first evaluation already shows
  // them. Observing the state is what lets later assignments reach the views. The returned
  // reference ends with the next call, which replaces the host.
  HostingView& show(std::vector<CalendarEvent> events) {
    state.calendarEvents = std::move(events);
    host = std::make_unique<HostingView>(
        ZStack(Alignment::topLeading,
               {Rectangle().fill(Color::black()), View(CalendarSectionView{state}).padding(8)}),
        platform::Size{kWidth + 16, 72});
    host->observe(state);
    return *host;
  }
  std::vector<std::string> texts(const char* name) const {
    std::vector<std::string> out;
    // A view without text yields "?", so it shows up as a mismatch and does not shorten the list.
    for (const auto& v : host->findAll(name)) out.push_back(v.text.value_or("?"));
    return out;
  }

  // Declared first, the zone is in force before the other members exist and is the last to be
  // destroyed. The host is declared last, so it goes before the state it observes and the loop.
  platform::ScopedTimeZone zone{"Europe/Berlin"};
  platform::VirtualMainLoop main;
  OverlayState state;
  std::unique_ptr<HostingView> host;
};

TEST_F(CalendarSection, anEmptyListDrawsNothingAndTakesNoSpace) {
  // This host has no black background or padding, unlike show(), so an empty display list proves
  // that the section itself draws nothing.
  HostingView bare(CalendarSectionView{state}, {kWidth, 72});
  EXPECT_EQ(bare.find("CalendarSectionView").frame.size, (platform::Size{0, 0}));
  EXPECT_TRUE(bare.displayList().empty());
}

TEST_F(CalendarSection, showsTheHeaderAndTheFirstThreeEventsInListOrder) {
  const auto day = utcDate(2026, 6, 1, 6);
  // Five events, so the cut after three is tested with more than one left over.
  show({event("a", "Standup", day), event("b", "Design review", day.adding(3600)),
        event("c", "Lunch", day.adding(7200)), event("d", "Fourth", day.adding(9000)),
        event("e", "Fifth", day.adding(9900))});
  EXPECT_NE(host->dump().find("\"Today\" 9pt medium rounded rgba(1,1,1,0.3)"), std::string::npos);
  EXPECT_NE(host->dump().find("\"calendar\" 8pt medium default rgba(1,1,1,0.3)"),
            std::string::npos);
  const auto symbol = dumpFrame(*host, {"Symbol", "\"calendar\""});
  const auto today = dumpFrame(*host, {"Text", "\"Today\""});
  // Both boxes are optional and are dereferenced below, so a missing header line must stop the
  // test here.
  ASSERT_TRUE(symbol && today);
  EXPECT_NEAR(today->minX() - symbol->maxX(), 4, 1e-9);
  EXPECT_EQ(texts("eventTitle"), (std::vector<std::string>{"Standup", "Design review", "Lunch"}));
  const auto rows = host->findAll("eventRow");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[1].frame.minY() - rows[0].frame.maxY(), 4);
  // Searching the whole dump also rules out a fourth title drawn outside an event row.
  EXPECT_EQ(host->dump().find("Fourth"), std::string::npos);
}

TEST_F(CalendarSection, startTimesAreTheLocalHourAndMinuteWithoutADate) {
  show({event("morning", "Standup", utcDate(2026, 6, 1, 7, 5)),         // 09:05 in Berlin
        event("evening", "Concert", utcDate(2026, 6, 1, 19)),           // 21:00
        event("yesterday", "Night shift", utcDate(2026, 5, 31, 20))});  // 22:00 the day before
  // Berlin is two hours ahead of UTC on these dates, so 07:05 becomes 09:05. Yesterday's event
  // stays last: the rows keep the list's order and are not sorted by time.
  EXPECT_EQ(texts("startTime"), (std::vector<std::string>{"09:05", "21:00", "22:00"}));
  const auto time = host->find("startTime");
  EXPECT_DOUBLE_EQ(time.frame.size.width, 30);
  EXPECT_EQ(time.font->design, FontDesign::monospaced);
  EXPECT_EQ(paintOf(time), described(Color::white(0.35)));
  EXPECT_EQ(paintOf(host->find("eventTitle")), described(Color::white(0.6)));
}

TEST_F(CalendarSection, allDayEventsAndUnreadableStartsShowNoTimeBox) {
  // The all-day event starts at 22:00 UTC, which is midnight in Berlin, so a time could be
  // formatted for it; the flag is what removes it. The third start, 1e300, lies far beyond any
  // calendar date.
  show({event("timed", "Standup", utcDate(2026, 6, 1, 7, 5)),
        event("all-day", "Holiday", utcDate(2026, 5, 31, 22), true),
        event("far", "Out of range", platform::Date{1e300})});
  EXPECT_EQ(host->findAll("startTime").size(), 1u);
  const auto dots = host->findAll("dot");
  const auto titles = host->findAll("eventTitle");
  ASSERT_EQ(dots.size(), 3u);
  ASSERT_EQ(titles.size(), 3u);
  EXPECT_EQ(dots[0].frame.size, (platform::Size{4, 4}));
  // With a time the gap is 6 + 30 + 6 = 42 points. Without one it is a single 6, so the box is
  // left out and not merely blank.
  EXPECT_DOUBLE_EQ(titles[0].frame.minX() - dots[0].frame.maxX(), 6 + 30 + 6);
  EXPECT_DOUBLE_EQ(titles[1].frame.minX() - dots[1].frame.maxX(), 6);
  EXPECT_DOUBLE_EQ(titles[2].frame.minX() - dots[2].frame.maxX(), 6);
}

TEST_F(CalendarSection, dotsTakeTheirCalendarsColour) {
  show({event("a", "Standup", utcDate(2026, 6, 1, 7), false, Color::rgb(1, 0.3, 0.2)),
        event("b", "Review", utcDate(2026, 6, 1, 8), false, Color::rgb(0.3, 0.8, 0.4))});
  const auto dots = host->findAll("dot");
  ASSERT_EQ(dots.size(), 2u);
  // std::get throws for a paint that is not a plain colour, which fails the test as a wrong colour
  // would.
  EXPECT_EQ(std::get<Color>(*dots[0].paint), Color::rgb(1, 0.3, 0.2));
  EXPECT_EQ(std::get<Color>(*dots[1].paint), Color::rgb(0.3, 0.8, 0.4));
}

TEST_F(CalendarSection, aLongTitleStaysOnOneLineWithinTheSection) {
  show({event("a", "A planning meeting whose title runs on far past the width of the panel",
              utcDate(2026, 6, 1, 7))});
  const auto title = host->find("eventTitle");
  const auto section = host->find("CalendarSectionView");
  EXPECT_LE(title.frame.maxX(), section.frame.maxX() + 1e-9);
  EXPECT_LT(title.frame.size.height, 16);  // one line of 10-point text
}

TEST_F(CalendarSection, rowsFollowTheListWhenTheServiceReplacesIt) {
  show({event("a", "Standup", utcDate(2026, 6, 1, 7))});
  // The kept event "a" moves from first to second place while "b" enters above it, so this covers
  // an insertion and a move in one update.
  state.calendarEvents = {event("b", "Review", utcDate(2026, 6, 1, 8)),
                          event("a", "Standup", utcDate(2026, 6, 1, 7))};
  // The assignment alone does not redraw; the rows are read after the loop has run the pending
  // evaluation.
  main.loop().runUntilIdle();
  EXPECT_EQ(texts("eventTitle"), (std::vector<std::string>{"Review", "Standup"}));
  state.calendarEvents = {};
  main.loop().runUntilIdle();
  EXPECT_TRUE(host->findAll("eventRow").empty());
}

TEST_F(CalendarSection, drawsAsTheReferencePicture) {
  // One picture covers a timed row, an all-day row without a time box and a title too long for its
  // line.
  show({event("a", "Standup", utcDate(2026, 6, 1, 7, 5), false, Color::rgb(1, 0.42, 0.35)),
        event("b", "Company holiday", utcDate(2026, 5, 31, 22), true, Color::rgb(0.3, 0.8, 0.45)),
        event("c", "A planning meeting whose title runs on far past the width of the panel",
              utcDate(2026, 6, 1, 19))});
  expectMatchesReference(*host, "helper/views/tests/fixtures", "calendar-section");
}

}  // namespace
}  // namespace brimlet
