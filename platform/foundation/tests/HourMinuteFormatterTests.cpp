/*
 * Checks the formatter's two-digit local time against fixed UTC instants; each test pins its zones
 * with ScopedTimeZone, so the machine's own zone has no influence.
 */
#include "foundation/HourMinuteFormatter.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/ScopedTimeZone.h"
#include "foundation/UtcDate.h"

namespace platform {
namespace {

TEST(HourMinuteFormatter, showsTheLocalHourAndMinuteInTwoDigitsEach) {
  ScopedTimeZone zone("Europe/Berlin");
  const HourMinuteFormatter formatter;
  EXPECT_EQ(formatter.string(utcDate(2026, 6, 1, 7, 5)), "09:05");  // summer time, +2
  EXPECT_EQ(formatter.string(utcDate(2026, 1, 15, 20)), "21:00");   // winter time, +1
  EXPECT_EQ(formatter.string(utcDate(2026, 1, 15, 23)), "00:00");
  // 22:59 UTC is 23:59 in Berlin; the 59.9 seconds are cut off, where rounding would give 00:00.
  EXPECT_EQ(formatter.string(utcDate(2026, 1, 15, 22, 59).adding(59.9)), "23:59");
}

TEST(HourMinuteFormatter, followsTheCurrentTimeZone) {
  // 12:30 UTC is 18:00 at +5:30 and 08:30 at the summer offset of -4.
  const Date instant = utcDate(2026, 6, 1, 12, 30);
  {
    ScopedTimeZone zone("Asia/Kolkata");
    EXPECT_EQ(HourMinuteFormatter().string(instant), "18:00");
  }
  ScopedTimeZone zone("America/New_York");
  EXPECT_EQ(HourMinuteFormatter().string(instant), "08:30");
}

TEST(HourMinuteFormatter, givesNothingForDatesTheCalendarCannotBreakDown) {
  ScopedTimeZone zone("UTC");
  const HourMinuteFormatter formatter;
  for (double seconds : {1e300, -1e300, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(), 1e17})
    EXPECT_EQ(formatter.string(Date{seconds}), std::nullopt) << seconds;
  // Very early, yet still within the calendar's range, so text comes back.
  EXPECT_EQ(formatter.string(Date::distantPast()), "00:00");
}

}  // namespace
}  // namespace platform
