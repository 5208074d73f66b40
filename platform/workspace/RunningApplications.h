#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An application installed on the machine.
struct InstalledApplication {
  std::string bundleIdentifier;
  std::filesystem::path path;  // its bundle
};

// An application that runs on the machine.
struct RunningApplication {
  std::string bundleIdentifier;
  int processIdentifier = 0;
  std::optional<std::filesystem::path> bundlePath;  // none for a process without a bundle
};

// The workspace's lookups of applications by bundle identifier.
//
// What is installed and what runs is machine-wide state, kept in the desktop-state folder:
// "workspace/applications.json" holds [{"bundleIdentifier", "path"}] and
// "workspace/running-applications.json" holds [{"bundleIdentifier", "processIdentifier",
// "bundlePath"}]. A missing or unreadable file lists nothing, and entries of the wrong shape
// are skipped. An identifier is only ever compared with the entries: it never becomes part of
// a path, whatever it holds.
//
// Threading: any thread.

// Where the application with the identifier is installed (the first entry that matches).
std::optional<std::filesystem::path> applicationLocation(std::string_view bundleIdentifier);
// The running applications with the identifier, in the listed order.
std::vector<RunningApplication> runningApplications(std::string_view bundleIdentifier);

// Replace the machine's lists (tests and tools that play the rest of the desktop). Each file
// is replaced whole, so that a reader never sees half of one.
void setInstalledApplications(const std::vector<InstalledApplication>& applications);
void setRunningApplications(const std::vector<RunningApplication>& applications);

}  // namespace platform
