#pragma once

#include <compare>

#include "runloop/Time.h"

namespace platform {

// A point in time as the platform keeps it: seconds since 2001-01-01 00:00:00 UTC.
// A value type; any thread.
struct Date {
  // Seconds from the Unix epoch to the reference date.
  static constexpr double kUnixOffset = 978'307'200.0;

  double sinceReferenceDate = 0;

  static constexpr Date fromUnix(WallSeconds s) { return Date{s - kUnixOffset}; }
  constexpr WallSeconds unixSeconds() const { return sinceReferenceDate + kUnixOffset; }
  constexpr Date adding(double seconds) const { return Date{sinceReferenceDate + seconds}; }
  // The platform's distant past: 0001-01-01 00:00:00 UTC.
  static constexpr Date distantPast() { return Date{-63'114'076'800.0}; }

  // The main loop's wall clock, so a virtual clock moves it in tests. Any thread.
  static Date now();

  auto operator<=>(const Date&) const = default;
};

}  // namespace platform
