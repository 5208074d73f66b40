/*
 * Looks applications up by bundle identifier in two JSON lists, and replaces those lists whole.
 * Each lookup reads its file again through readList, which turns an unusable list into an empty
 * one, and walks the entries in order; each setter builds an array and hands it to writeList. No
 * list is held in memory, so a lookup sees what was last stored, by whichever process.
 */
#include "workspace/RunningApplications.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <system_error>

#include "desktop/DescriptionFile.h"
#include "desktop/DesktopState.h"
#include "desktop/StateFile.h"
#include "io/DiagnosticLog.h"

namespace platform {
namespace {

using nlohmann::json;

constexpr const char* kFolder = "workspace";

// A missing or unreadable list lists nothing.
json readList(const char* name) {
  // Only std::runtime_error counts as an unreadable list; other exceptions, such as
  // std::bad_alloc, reach the caller.
  try {
    auto list = readDescriptionFile(std::string(kFolder) + "/" + name);
    // A JSON object can be iterated too, over its values, so anything but an array is refused
    // here.
    if (list && list->is_array()) return std::move(*list);
  } catch (const std::runtime_error&) {
  }
  return json::array();
}

// The caller is not told of a failed write: it is only logged.
void writeList(const char* name, const json& list) {
  const auto path = desktopStateDir() / kFolder / name;
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  if (!replaceStateFile(path, list.dump(2) + "\n"))
    DiagnosticLog("[platform] ")("workspace: cannot write " + path.string());
}

// The contains test must come first, because operator[] on a const JSON object has no defined
// result for a key it lacks.
bool isString(const json& entry, const char* key) {
  return entry.contains(key) && entry[key].is_string();
}

}  // namespace

std::optional<std::filesystem::path> applicationLocation(std::string_view bundleIdentifier) {
  for (const auto& entry : readList("applications.json")) {
    // A matching entry without a string path is passed over, so a later one can still supply the
    // location.
    if (!entry.is_object() || !isString(entry, "bundleIdentifier") || !isString(entry, "path"))
      continue;
    if (entry["bundleIdentifier"].get_ref<const std::string&>() == bundleIdentifier)
      return std::filesystem::path(entry["path"].get<std::string>());
  }
  return std::nullopt;
}

std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier) {
  std::vector<RunningApplication> found;
  for (const auto& entry : readList("running-applications.json")) {
    if (!entry.is_object() || !isString(entry, "bundleIdentifier")) continue;
    if (entry["bundleIdentifier"].get_ref<const std::string&>() != bundleIdentifier) continue;
    // The identifier alone decides whether an entry is listed; the other two fields keep these
    // defaults when they are missing or of the wrong kind.
    RunningApplication app{entry["bundleIdentifier"].get<std::string>(), 0, std::nullopt};
    // A number written as 12.0 is floating point to the JSON library, so it leaves the identifier
    // at 0.
    if (entry.contains("processIdentifier") && entry["processIdentifier"].is_number_integer())
      app.processIdentifier = entry["processIdentifier"].get<int>();
    if (isString(entry, "bundlePath")) app.bundlePath = entry["bundlePath"].get<std::string>();
    found.push_back(std::move(app));
  }
  return found;
}

void setInstalledApplications(const std::vector<InstalledApplication>& applications) {
  json list = json::array();
  // The two braced pairs with string keys make one JSON object, appended as a single element.
  for (const auto& app : applications)
    list.push_back({{"bundleIdentifier", app.bundleIdentifier}, {"path", app.path.string()}});
  writeList("applications.json", list);
}

void setRunningApplications(const std::vector<RunningApplication>& applications) {
  json list = json::array();
  for (const auto& app : applications) {
    json entry{{"bundleIdentifier", app.bundleIdentifier},
               {"processIdentifier", app.processIdentifier}};
    // Without a bundle the key is left out, which reads back as no path.
    if (app.bundlePath) entry["bundlePath"] = app.bundlePath->string();
    list.push_back(std::move(entry));
  }
  writeList("running-applications.json", list);
}

}  // namespace platform
