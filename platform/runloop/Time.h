#pragma once

#include <chrono>

namespace platform {

// Monotonic time as a span since the clock's origin; only differences carry meaning.
using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::nanoseconds;

// Wall-clock time in seconds since 1970-01-01 00:00:00 UTC.
using WallSeconds = double;

constexpr Duration seconds(double s) {
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}
constexpr Duration milliseconds(double ms) {
  return seconds(ms / 1000.0);
}
constexpr double toSeconds(Duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace platform
