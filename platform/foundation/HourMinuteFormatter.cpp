/*
 * Formats a date's local time of day, passing on the empty result when localWallTime() has none.
 */
#include "foundation/HourMinuteFormatter.h"

#include <cstdio>

#include "foundation/LocalCalendar.h"

namespace platform {

std::optional<std::string> HourMinuteFormatter::string(Date date) const {
  const auto wall = localWallTime(date);
  if (!wall) return std::nullopt;
  // Holds five characters and the terminating zero. Seconds are dropped, not rounded: 09:05:59
  // gives "09:05".
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", wall->hour, wall->minute);
  return std::string(text);
}

}  // namespace platform
