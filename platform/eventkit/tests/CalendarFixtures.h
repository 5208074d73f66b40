#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "eventkit/CalendarFolder.h"
#include "foundation/Date.h"
#include "foundation/UtcDate.h"
#include "testing/SourceTree.h"

namespace platform::eventkit::fixtures {

// The calendar files beside these tests (tests/fixtures/*.ics) are made for Berlin time and
// Wednesday 10 June 2026: a weekly meeting with a cancelled and a moved week, all-day events,
// events in New York time, and a broken file.
constexpr const char* kZone = "Europe/Berlin";
inline const Date kTodayStart = utcDate(2026, 6, 9, 22);  // Berlin midnight
inline const Date kTodayEnd = utcDate(2026, 6, 10, 22);

inline std::filesystem::path calendarFixture(const std::string& name) {
  return platform::testcases::sourceTreePath("platform/eventkit/tests/fixtures") / name;
}

inline std::string calendarFixtureText(const std::string& name) {
  std::ifstream in(calendarFixture(name), std::ios::binary);
  if (!in) throw std::runtime_error("no calendar fixture " + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts the calendar fixture `name` into the calendar folder of the desktop-state folder `desktop`.
inline void installCalendar(const std::filesystem::path& desktop, const std::string& name) {
  std::filesystem::copy_file(calendarFixture(name), desktop / CalendarFolder::kFolderName / name);
}

// Writes `text` as the user's answer to calendar access requests in `desktop`.
inline void answerCalendarAccess(const std::filesystem::path& desktop, const std::string& text) {
  std::ofstream(desktop / CalendarFolder::kFolderName / CalendarFolder::kAccessFileName,
                std::ios::trunc)
      << text;
}

}  // namespace platform::eventkit::fixtures
