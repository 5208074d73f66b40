/*
 * Turns a folder of .ics files into an access answer and a list of events, going back to the disk
 * at each call. A query lists the folder, sorts the names, then reads and parses file by file, so
 * a bad file costs only its own events. What stays between queries is the map of faults already
 * logged: it is pruned against the sorted listing, cleared for a name that reads well and
 * consulted before logging.
 */
#include "eventkit/CalendarFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "desktop/DesktopState.h"
#include "desktop/StateFile.h"
#include "eventkit/ICalendarFile.h"
#include "io/DiagnosticLog.h"

namespace platform::eventkit {
namespace {

constexpr std::size_t kLargestAccessFile = 64;
constexpr std::size_t kEchoedNameBytes = 120;

bool isCalendarFileName(const std::string& name) {
  // A name needs more than the four characters of its extension: "a.ics" has five and passes. The
  // test also keeps the substr below within the string.
  if (name.empty() || name.front() == '.' || name.size() <= 4) return false;
  std::string extension = name.substr(name.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".ics";
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

CalendarFolder::CalendarFolder() : folder_(desktopStateDir() / kFolderName) {
  std::error_code ignored;
  // create_directories returns true only when it made the folder, so one that already exists keeps
  // its mode.
  if (std::filesystem::create_directories(folder_, ignored)) ::chmod(folder_.c_str(), 0700);
}

AuthorizationStatus CalendarFolder::access() const {
  const StateFileContents file = readStateFile(folder_ / kAccessFileName, kLargestAccessFile);
  if (file.fault) return AuthorizationStatus::notDetermined;  // no answer the user could write
  const std::string answer = trimmed(file.bytes);
  if (answer == "granted") return AuthorizationStatus::fullAccess;
  if (answer == "denied") return AuthorizationStatus::denied;
  return AuthorizationStatus::notDetermined;
}

std::vector<Event> CalendarFolder::events(Date start, Date end) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be listed gives no names rather than an exception, and an error midway
  // keeps the names found so far.
  for (std::filesystem::directory_iterator it(folder_, error), last; !error && it != last;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (isCalendarFileName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  // A file that went away and comes back broken is news again.
  std::erase_if(reported_, [&names](const auto& entry) {
    return !std::binary_search(names.begin(), names.end(), entry.first);
  });

  std::vector<Event> events;
  for (const auto& name : names) {
    const StateFileContents file = readStateFile(folder_ / name, kLargestFile);
    if (file.fault == StateFileFault::missing) {
      reported_.erase(name);  // removed since the listing
      continue;
    }
    if (file.fault) {
      report(name, describeStateFileFault(*file.fault, kLargestFile));
      continue;
    }
    try {
      auto contents =
          readCalendarFile(file.bytes, name, name.substr(0, name.size() - 4), start, end);
      // Reached only once the whole file has parsed, so a file that throws leaves none of its
      // events behind.
      events.insert(events.end(), std::make_move_iterator(contents.events.begin()),
                    std::make_move_iterator(contents.events.end()));
      reported_.erase(name);
    } catch (const std::exception& e) {
      report(name, e.what());
    }
  }
  return events;
}

void CalendarFolder::report(const std::string& name, const std::string& reason) {
  auto [at, isNew] = reported_.try_emplace(name, reason);
  if (!isNew && at->second == reason) return;
  at->second = reason;
  DiagnosticLog("[platform] ")("calendars: skipped \"" + name.substr(0, kEchoedNameBytes) +
                               "\": " + reason);
}

}  // namespace platform::eventkit
