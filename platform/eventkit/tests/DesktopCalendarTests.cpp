/*
 * Runs an EventStore against real files in a temporary desktop-state folder, where calendars and
 * the user's answer about access arrive as files. The fixture pins zone and clock and puts the
 * desktop's database in place; each test then writes, renames or removes files and looks at what
 * the store and the database report. Tests that read events or the status ask directly, while
 * tests that wait for a change run the main loop until the changed notification has been counted.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/testing/TemporaryDesktop.h"
#include "eventkit/CalendarDatabase.h"
#include "eventkit/CalendarFolder.h"
#include "eventkit/EventStore.h"
#include "eventkit/tests/CalendarFixtures.h"
#include "foundation/ScopedTimeZone.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"

namespace platform::eventkit {
namespace {

using Strings = std::vector<std::string>;

// The desktop's calendar database over a fresh desktop-state folder, on Wednesday 10 June 2026
// in Berlin.
class DesktopCalendarTest : public testing::Test {
 protected:
  std::filesystem::path folder() const { return desktop.dir() / CalendarFolder::kFolderName; }
  void install(const std::string& fixture) const {
    fixtures::installCalendar(desktop.dir(), fixture);
  }
  void answerAccess(const std::string& text) const {
    fixtures::answerCalendarAccess(desktop.dir(), text);
  }
  // Gives each event as "identifier in calendar title", in the order the store returns them, so a
  // comparison also checks the order. An event without an identifier shows as "-".
  Strings todaysIds(EventStore& store) const {
    Strings ids;
    for (const auto& e : store.events(
             store.predicateForEvents(fixtures::kTodayStart, fixtures::kTodayEnd, std::nullopt)))
      ids.push_back(e.eventIdentifier.value_or("-") + " in " + e.calendar->title);
    return ids;
  }

  // The order of these members matters: each is built after the ones above it and destroyed before
  // them, so the database is gone before its folder, and the zone is set before anything else.
  ScopedTimeZone zone{fixtures::kZone};
  // Nine hours after Berlin midnight: 22:00 UTC plus 9 hours is 07:00 UTC, which is 09:00 in
  // Berlin.
  VirtualMainLoop main{fixtures::kTodayStart.adding(9 * 3600).unixSeconds()};
  platform::fixtures::TemporaryDesktop desktop;
  ScopedCalendarDatabase database{CalendarDatabase::ofDesktop};
};

TEST_F(DesktopCalendarTest, readsEachCalendarFileInNameOrderAndSkipsBrokenOnesWithOneLogLine) {
  for (const char* name : {"weekly-meeting.ics", "broken.ics", "other-zone.ics", "all-day.ics"})
    install(name);
  // Without full access the store would show no events to compare.
  answerAccess("granted\n");
  // What is no calendar file: other names, an editor's unfinished copy, a FIFO that would block
  // a plain open, a folder, and a file past the size limit.
  std::filesystem::copy_file(fixtures::calendarFixture("all-day.ics"), folder() / "notes.txt");
  std::filesystem::copy_file(fixtures::calendarFixture("all-day.ics"), folder() / ".all-day.ics");
  ASSERT_EQ(::mkfifo((folder() / "pipe.ics").c_str(), 0600), 0);
  std::filesystem::create_directory(folder() / "folder.ics");
  std::filesystem::copy_file(fixtures::calendarFixture("all-day.ics"), folder() / "huge.ics");
  std::filesystem::resize_file(folder() / "huge.ics", CalendarFolder::kLargestFile + 1);
  EventStore store;

  testing::internal::CaptureStderr();
  // File names decide the order before start times do: the weekly meeting starts at 09:00 UTC but
  // comes after the New York stand-up of 12:00 UTC.
  const Strings expected{"all-day.ics/summer-fair in Holidays",
                         "other-zone.ics/late-call in New York office",
                         "other-zone.ics/standup-ny in New York office",
                         "weekly-meeting.ics/weekly-sync/20260610T073000Z in Work"};
  EXPECT_EQ(todaysIds(store), expected);
  EXPECT_EQ(todaysIds(store), expected);
  const std::string log = testing::internal::GetCapturedStderr();

  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(log.substr(at, end - at));
  ASSERT_EQ(lines.size(), 4u) << log;  // each skipped file once, over both reads
  EXPECT_TRUE(lines[0].starts_with("[platform] calendars: skipped \"broken.ics\": ")) << lines[0];
  EXPECT_EQ(lines[1], "[platform] calendars: skipped \"folder.ics\": is not a regular file");
  EXPECT_EQ(lines[2], "[platform] calendars: skipped \"huge.ics\": is larger than 8388608 bytes");
  EXPECT_EQ(lines[3], "[platform] calendars: skipped \"pipe.ics\": is not a regular file");
}

TEST_F(DesktopCalendarTest, theAccessFileHoldsTheUsersAnswer) {
  install("all-day.ics");
  EventStore store;
  struct Case {
    std::optional<std::string> file;
    AuthorizationStatus status;
  };
  // The case without a file must come first, because nothing removes the file once a later case
  // has written it. Blanks and line ends around the word are ignored, while "yes" or an empty file
  // counts as no answer yet.
  const Case cases[] = {{std::nullopt, AuthorizationStatus::notDetermined},
                        {"granted\n", AuthorizationStatus::fullAccess},
                        {" denied \r\n", AuthorizationStatus::denied},
                        {"yes", AuthorizationStatus::notDetermined},
                        {"", AuthorizationStatus::notDetermined}};
  for (const auto& c : cases) {
    if (c.file) answerAccess(*c.file);
    EXPECT_EQ(database->authorizationStatus(), c.status) << c.file.value_or("(no file)");
    const bool shows = c.status == AuthorizationStatus::fullAccess;
    EXPECT_EQ(todaysIds(store).size(), shows ? 1u : 0u) << c.file.value_or("(no file)");
  }
}

TEST_F(DesktopCalendarTest, aRequestWaitsUntilTheUserWritesAnAnswerThenLaterOnesAreAnsweredAtOnce) {
  EventStore store;
  int changes = 0;
  auto token = NotificationCenter::defaultCenter().addObserver(
      EventStore::kChangedNotification, &store, [&](const Notification&) { ++changes; });
  // Held answers come out only when released, so each step can look for them.
  database->answerDelivery().setMode(ReplyDelivery::Mode::held);
  std::vector<bool> answers;
  auto ask = [&] {
    store.requestFullAccessToEvents([&](const AccessAnswer& a) {
      EXPECT_FALSE(a.errorDescription);
      answers.push_back(a.granted);
    });
  };
  const auto afterTheChange = [&] {
    const int before = changes;
    return main.loop().runUntil([&] { return changes > before; });
  };

  ask();
  // An unknown word changes the folder but leaves the request open, so releasing held answers
  // yields nothing.
  answerAccess("maybe");
  ASSERT_TRUE(afterTheChange());
  database->answerDelivery().releaseHeld();
  EXPECT_TRUE(answers.empty()) << "no answer yet";

  answerAccess("granted");
  ASSERT_TRUE(afterTheChange());
  database->answerDelivery().releaseHeld();
  EXPECT_EQ(answers, std::vector<bool>{true});

  answerAccess("denied");
  // The loop does not run between the write and this request, so the answer must come from the
  // file as it now stands, not from a noticed change.
  ask();
  database->answerDelivery().releaseHeld();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(database->fullAccessRequestCount(), 2);
  NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(DesktopCalendarTest, aChangeOfTheFolderPostsEachStoresChangedNotification) {
  EventStore observed;
  int posts = 0;
  auto token = NotificationCenter::defaultCenter().addObserver(
      EventStore::kChangedNotification, &observed, [&](const Notification&) { ++posts; });
  int seen = 0;
  // `seen` lasts between waits, so a notification that arrived since the last wait counts too, and
  // several for one change are folded into one.
  const auto waitForPost = [&] {
    const bool posted = main.loop().runUntil([&] { return posts > seen; });
    seen = posts;
    return posted;
  };
  // No access has been granted yet: changes must be announced even while the store shows no
  // events.
  install("all-day.ics");
  EXPECT_TRUE(waitForPost()) << "a new calendar";
  std::filesystem::rename(folder() / "all-day.ics", folder() / "holidays.ics");
  EXPECT_TRUE(waitForPost()) << "a renamed calendar";
  std::filesystem::remove(folder() / "holidays.ics");
  EXPECT_TRUE(waitForPost()) << "a removed calendar";
  answerAccess("granted");
  EXPECT_TRUE(waitForPost()) << "an answer";
  // This takes away the access file and the folder itself; the last step then shows that a folder
  // made again under the same name is noticed.
  std::filesystem::remove_all(folder());
  EXPECT_TRUE(waitForPost()) << "the folder removed";
  std::filesystem::create_directory(folder());
  install("all-day.ics");
  EXPECT_TRUE(waitForPost()) << "a calendar in the folder made again";
  NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
}  // namespace platform::eventkit
