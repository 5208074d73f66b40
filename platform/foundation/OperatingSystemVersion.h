#pragma once

#include <compare>

namespace platform {

// The version of the operating system the process runs on, as the platform reports it and as
// availability checks compare it. The stand-in platform reports macOS 15.0; a test pins
// another with ScopedOperatingSystemVersion. Main thread only.
struct OperatingSystemVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
  auto operator<=>(const OperatingSystemVersion&) const = default;
};

OperatingSystemVersion operatingSystemVersion();
bool isOperatingSystemAtLeast(OperatingSystemVersion version);

// Reports `version` for the scope's lifetime, then the previous one again.
class ScopedOperatingSystemVersion {
 public:
  explicit ScopedOperatingSystemVersion(OperatingSystemVersion version);
  ~ScopedOperatingSystemVersion();
  ScopedOperatingSystemVersion(const ScopedOperatingSystemVersion&) = delete;
  ScopedOperatingSystemVersion& operator=(const ScopedOperatingSystemVersion&) = delete;

 private:
  OperatingSystemVersion previous_;
};

}  // namespace platform
