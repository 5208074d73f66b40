#pragma once

#include <ctime>

#include "foundation/Date.h"

namespace platform {

// The instant of a UTC calendar date and time, for fixed instants such as those of tests.
inline Date utcDate(int year, int month, int day, int hour = 0, int minute = 0) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  return Date::fromUnix(static_cast<double>(timegm(&fields)));
}

}  // namespace platform
