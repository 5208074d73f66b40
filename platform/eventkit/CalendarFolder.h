#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "eventkit/AccessAnswer.h"
#include "eventkit/Event.h"

namespace platform::eventkit {

// The user's calendars as machine-wide state: the folder "calendars" of the desktop-state
// folder holds one iCalendar file per calendar (a name ending in ".ics"; names starting with a
// dot are left alone, as editors and downloads keep their unfinished files so), the way Linux
// calendars export and subscribe, and the file "access" holds the user's answer to calendar
// access requests: "granted" or "denied" (surrounding white space aside); anything else, or no
// file, means the user has not been asked yet.
//
// Every query reads the files afresh. A calendar file that cannot be read (not a regular file,
// larger than kLargestFile) or that is malformed (ICalendarFile.h) is skipped whole and logged
// on standard error once, as `[platform] calendars: skipped "NAME": reason`, until it changes
// its reason or reads well again; the other calendars are read as usual.
//
// Threading: main thread only.
class CalendarFolder {
 public:
  static constexpr const char* kFolderName = "calendars";
  static constexpr const char* kAccessFileName = "access";
  static constexpr std::size_t kLargestFile = 8 * 1024 * 1024;

  // The folder of the desktop-state folder as it is named now; created (mode 0700) when
  // missing.
  CalendarFolder();
  const std::filesystem::path& path() const { return folder_; }

  AuthorizationStatus access() const;
  // The occurrences that overlap [start, end): calendars in the order of their file names,
  // each as ICalendarFile.h orders its events. A calendar's identifier is its file name.
  std::vector<Event> events(Date start, Date end);

 private:
  void report(const std::string& name, const std::string& reason);

  std::filesystem::path folder_;
  std::map<std::string, std::string> reported_;  // file name -> reason last logged
};

}  // namespace platform::eventkit
