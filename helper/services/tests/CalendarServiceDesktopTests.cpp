/*
 * Runs CalendarService on a temporary desktop's calendar folder and checks both the events it puts
 * into OverlayState and the lines it logs. The test acts from outside, by answering the access
 * question and adding or removing .ics files, and then runs the main loop until the expected
 * number of events is shown. Standard error is captured throughout, because the log is read from
 * there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/OverlayState.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "eventkit/CalendarDatabase.h"
#include "eventkit/CalendarFolder.h"
#include "eventkit/tests/CalendarFixtures.h"
#include "foundation/ScopedTimeZone.h"
#include "runloop/RunLoop.h"
#include "services/CalendarService.h"

namespace brimlet {
namespace {

namespace fixtures = platform::eventkit::fixtures;
using platform::eventkit::CalendarDatabase;
using platform::eventkit::CalendarFolder;
using Lines = std::vector<std::string>;

// The service as the program runs it: on the desktop's calendar folder, the user answering and
// changing calendars from outside, on Wednesday 10 June 2026 at 09:00 in Berlin.
class CalendarServiceOnTheDesktopTest : public testing::Test {
 protected:
  CalendarServiceOnTheDesktopTest() { testing::internal::CaptureStderr(); }
  // Ends the capture that is still open; GoogleTest allows only one at a time, so the next test
  // could not begin its own.
  ~CalendarServiceOnTheDesktopTest() override { testing::internal::GetCapturedStderr(); }

  std::filesystem::path folder() const { return desktop.dir() / CalendarFolder::kFolderName; }
  void install(const std::string& fixture) const {
    fixtures::installCalendar(desktop.dir(), fixture);
  }
  void answerAccess(const std::string& text) const {
    fixtures::answerCalendarAccess(desktop.dir(), text);
  }
  // Returns the lines written since the last call. Reading ends the capture, so a new one starts
  // at once for what follows.
  Lines takeLog() {
    std::istringstream text(testing::internal::GetCapturedStderr());
    testing::internal::CaptureStderr();
    Lines lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  Lines shown() const {
    Lines rows;
    for (const auto& e : state.calendarEvents()) rows.push_back(e.title);
    return rows;
  }
  // Waits for a count rather than for an idle loop, as the changes reach the service from the file
  // system. Callers must assert the result before they look at the titles.
  bool runUntilShown(std::size_t count) {
    return main.loop().runUntil([&] { return state.calendarEvents().size() == count; });
  }

  // Set before anything that may work out what "today" is: the members below are made in this
  // order.
  platform::ScopedTimeZone zone{fixtures::kZone};
  platform::VirtualMainLoop main{fixtures::kTodayStart.adding(9 * 3600).unixSeconds()};
  platform::fixtures::TemporaryDesktop desktop;
  platform::eventkit::ScopedCalendarDatabase database{CalendarDatabase::ofDesktop};
  OverlayState state;
  std::shared_ptr<CalendarService> service = CalendarService::create(state);
};

TEST_F(CalendarServiceOnTheDesktopTest, loadsTodayOnceTheUserGrantsAccessAndReloadsOnEveryChange) {
  for (const char* name : {"weekly-meeting.ics", "broken.ics", "all-day.ics"}) install(name);
  service->start();
  main.loop().runUntilIdle();
  EXPECT_EQ(takeLog(), Lines{"[CalendarService] requesting calendar access"});
  EXPECT_TRUE(shown().empty()) << "the user has not answered";

  answerAccess("granted\n");
  // Three files are installed, but only two give events; the broken one must not keep the others
  // from loading.
  ASSERT_TRUE(runUntilShown(2));
  EXPECT_EQ(shown(), (Lines{"Summer fair", "Weekly sync (moved)"}));
  const Lines log = takeLog();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "[CalendarService] calendar full access granted");
  // Only the beginning is compared, so the reason given after the file name may change freely.
  EXPECT_TRUE(log[1].starts_with("[platform] calendars: skipped \"broken.ics\": ")) << log[1];
  EXPECT_EQ(log[2], "[CalendarService] loaded 2 calendar events");

  install("other-zone.ics");
  // The new file brings two events, which sort in among the two already shown.
  ASSERT_TRUE(runUntilShown(4));
  EXPECT_EQ(shown(), (Lines{"Summer fair", "Late call with New York", "Weekly sync (moved)",
                            "New York stand-up"}));
  // Only the last line is checked, so other lines before it, such as another skipped file, do no
  // harm.
  EXPECT_EQ(takeLog().back(), "[CalendarService] loaded 4 calendar events");

  std::filesystem::remove(folder() / "all-day.ics");
  ASSERT_TRUE(runUntilShown(3));
  EXPECT_EQ(shown().front(), "Late call with New York");
}

}  // namespace
}  // namespace brimlet
