/*
 * Looks up applications in two JSON lists in the desktop-state folder and replaces those lists.
 * Each lookup reads its file again and caches nothing, so it sees the latest replacement,
 * whichever process made it. Reading checks every field's type before converting it, while writing
 * builds the whole list first and then swaps it in.
 */
#include "workspace/RunningApplications.h"

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "desktop/DesktopState.h"

namespace platform {
namespace {

using nlohmann::json;

std::filesystem::path stateFile(const char* name) {
  return desktopStateDir() / "workspace" / name;
}

// With exceptions off, malformed text parses to a discarded value, which is not an array. Callers
// therefore get an array in every case and can loop over it unchecked.
json readList(const char* name) {
  std::ifstream in(stateFile(name));
  if (!in) return json::array();
  auto list = json::parse(in, nullptr, /*allow_exceptions=*/false);
  return list.is_array() ? list : json::array();
}

void writeList(const char* name, const json& list) {
  const auto path = stateFile(name);
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  // The temporary sits beside its target, so the rename stays within one file system and swaps the
  // file in one step. The process number keeps two processes from writing the same temporary.
  const auto temporary = path.string() + ".tmp" + std::to_string(::getpid());
  std::ofstream(temporary) << list.dump(2) << '\n';
  // This overload throws on failure, so a folder that could not be created above shows up here,
  // where the temporary does not exist.
  std::filesystem::rename(temporary, path);
}

// The order matters: on a const value, operator[] with a missing key is undefined behaviour.
bool isString(const json& entry, const char* key) {
  return entry.contains(key) && entry[key].is_string();
}

}  // namespace

std::optional<std::filesystem::path> applicationLocation(std::string_view bundleIdentifier) {
  for (const auto& entry : readList("applications.json")) {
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
    RunningApplication app{entry["bundleIdentifier"].get<std::string>(), 0, std::nullopt};
    // A missing or non-integer process number leaves 0, and the application is still listed.
    if (entry.contains("processIdentifier") && entry["processIdentifier"].is_number_integer())
      app.processIdentifier = entry["processIdentifier"].get<int>();
    if (isString(entry, "bundlePath")) app.bundlePath = entry["bundlePath"].get<std::string>();
    found.push_back(std::move(app));
  }
  return found;
}

void setInstalledApplications(const std::vector<InstalledApplication>& applications) {
  json list = json::array();
  for (const auto& app : applications)
    list.push_back({{"bundleIdentifier", app.bundleIdentifier}, {"path", app.path.string()}});
  writeList("applications.json", list);
}

void setRunningApplications(const std::vector<RunningApplication>& applications) {
  json list = json::array();
  for (const auto& app : applications) {
    json entry{{"bundleIdentifier", app.bundleIdentifier},
               {"processIdentifier", app.processIdentifier}};
    if (app.bundlePath) entry["bundlePath"] = app.bundlePath->string();
    list.push_back(std::move(entry));
  }
  writeList("running-applications.json", list);
}

}  // namespace platform
