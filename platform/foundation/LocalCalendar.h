#pragma once

#include <optional>

#include "foundation/Date.h"

namespace platform {

// The user's current calendar: Gregorian days in the local time zone, with the C library's
// time-zone rules (the TZ environment variable, else the system's zone). The zone is read
// again at every call. Any thread, as long as nobody changes TZ meanwhile.
//
// A wall-clock time that occurs twice (clocks set back) means its first occurrence; one that
// does not occur (clocks set forward) is moved forward by the length of the jump, so a day
// whose midnight is skipped starts when the clocks resume.

// A local wall-clock reading: the calendar date and the time of day.
struct LocalWallTime {
  int year = 1, month = 1, day = 1;  // month and day from 1
  int hour = 0, minute = 0, second = 0;
};

// What local clocks show at `date` (whole seconds, rounded down); none when `date` lies
// outside the range the C library can break into local fields.
std::optional<LocalWallTime> localWallTime(Date date);

// The instant at which local clocks show `wall` (fields out of range are carried over, so the
// 32nd of a month is the next month's first), resolved as above; none when it lies outside the
// C library's range.
std::optional<Date> dateOfLocalWallTime(const LocalWallTime& wall);

// The first instant of the local day that holds `date`; `date` itself when it lies outside
// the range the C library can break into local fields.
Date startOfLocalDay(Date date);

// The same local wall-clock time `days` calendar days later (or earlier); none when the
// result lies outside the C library's range.
std::optional<Date> addingLocalDays(int days, Date date);

}  // namespace platform
