#include "foundation/LocalCalendar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "foundation/ScopedTimeZone.h"
#include "foundation/UtcDate.h"

namespace platform {
namespace {

// One row of the suite; both expected starts are the UTC instants of local day starts in `zone`.
struct DayCase {
  const char* what;
  const char* zone;
  Date during;
  Date expectedStart;
  Date expectedNextStart;
};
// GoogleTest finds this by argument-dependent lookup and prints the description for a row.
void PrintTo(const DayCase& c, std::ostream* os) {
  *os << c.what;
}

class LocalDays : public testing::TestWithParam<DayCase> {};

TEST_P(LocalDays, startAtTheRealLocalMidnightsOfTheZone) {
  const auto& c = GetParam();
  ScopedTimeZone zone(c.zone);
  const Date start = startOfLocalDay(c.during);
  EXPECT_EQ(start, c.expectedStart) << c.what;
  const auto dayLater = addingLocalDays(1, start);
  ASSERT_TRUE(dayLater.has_value()) << c.what;
  // The start is taken again because a day later need not be a day start: in Sao Paulo 01:00 leads
  // to 01:00, while the next day starts at 00:00, which is 02:00 UTC.
  EXPECT_EQ(startOfLocalDay(*dayLater), c.expectedNextStart) << c.what;
}

// Berlin's 29 March runs from 23:00 to 22:00 UTC, 23 hours; its 25 October runs from 22:00 to
// 23:00, 25 hours.
INSTANTIATE_TEST_SUITE_P(
    Zones, LocalDays,
    testing::Values(DayCase{"a plain day in UTC", "UTC", utcDate(2026, 6, 1, 15),
                            utcDate(2026, 6, 1), utcDate(2026, 6, 2)},
                    DayCase{"a day that loses an hour", "Europe/Berlin", utcDate(2026, 3, 29, 11),
                            utcDate(2026, 3, 28, 23), utcDate(2026, 3, 29, 22)},
                    DayCase{"a day that gains an hour", "Europe/Berlin", utcDate(2026, 10, 25, 11),
                            utcDate(2026, 10, 24, 22), utcDate(2026, 10, 25, 23)},
                    DayCase{"a late evening west of Greenwich", "America/New_York",
                            utcDate(2026, 3, 9, 3, 30), utcDate(2026, 3, 8, 5),
                            utcDate(2026, 3, 9, 4)},
                    DayCase{"a half-hour offset", "Asia/Kolkata", utcDate(2026, 6, 1, 20),
                            utcDate(2026, 6, 1, 18, 30), utcDate(2026, 6, 2, 18, 30)},
                    DayCase{"a day whose midnight is skipped starts at one o'clock",
                            "America/Sao_Paulo", utcDate(2018, 11, 4, 15), utcDate(2018, 11, 4, 3),
                            utcDate(2018, 11, 5, 2)}));

TEST(LocalCalendar, addingDaysKeepsTheWallClockTimeAcrossAClockChange) {
  ScopedTimeZone zone("Europe/Berlin");
  // Noon on the Saturday before the spring change is 11:00 UTC; noon on Sunday is 10:00 UTC.
  EXPECT_EQ(addingLocalDays(1, utcDate(2026, 3, 28, 11)), utcDate(2026, 3, 29, 10));
  EXPECT_EQ(addingLocalDays(-1, utcDate(2026, 3, 29, 10)), utcDate(2026, 3, 28, 11));
  // 02:30 does not exist on the Sunday: the clocks read 03:30 instead.
  EXPECT_EQ(addingLocalDays(1, utcDate(2026, 3, 28, 1, 30)), utcDate(2026, 3, 29, 1, 30));
  // A day later than a one o'clock start of day is one o'clock too.
  {
    ScopedTimeZone brazil("America/Sao_Paulo");
    EXPECT_EQ(addingLocalDays(1, utcDate(2018, 11, 4, 3)), utcDate(2018, 11, 5, 3));
  }
  // Month and year ends roll over, and fractions of a second are kept.
  EXPECT_EQ(addingLocalDays(1, utcDate(2026, 12, 31, 12).adding(0.25)),
            utcDate(2027, 1, 1, 12).adding(0.25));
}

TEST(LocalCalendar, aWallClockReadingIsTheInstantLocalClocksShowIt) {
  ScopedTimeZone zone("Europe/Berlin");
  EXPECT_EQ(dateOfLocalWallTime({2026, 6, 10, 9, 5, 0}), utcDate(2026, 6, 10, 7, 5));
  EXPECT_EQ(dateOfLocalWallTime({2026, 1, 10, 9, 5, 0}), utcDate(2026, 1, 10, 8, 5));
  // The 32nd of May is the 1st of June.
  EXPECT_EQ(dateOfLocalWallTime({2026, 5, 32, 0, 0, 0}), utcDate(2026, 5, 31, 22));
  // 02:30 on the spring Sunday is skipped: it reads as 03:30; in autumn the first 02:30 counts.
  EXPECT_EQ(dateOfLocalWallTime({2026, 3, 29, 2, 30, 0}), utcDate(2026, 3, 29, 1, 30));
  EXPECT_EQ(dateOfLocalWallTime({2026, 10, 25, 2, 30, 0}), utcDate(2026, 10, 25, 0, 30));
}

TEST(LocalCalendar, datesBeyondTheLibrarysRangeGiveNoDay) {
  ScopedTimeZone zone("UTC");
  const Date farAway{1e300};
  // A date that cannot be broken down comes back unchanged as its own start.
  EXPECT_EQ(startOfLocalDay(farAway), farAway);
  EXPECT_FALSE(addingLocalDays(1, farAway).has_value());
}

TEST(ScopedTimeZone, putsThePreviousZoneBack) {
  ScopedTimeZone outer("Asia/Kolkata");
  {
    ScopedTimeZone inner("UTC");
    EXPECT_EQ(startOfLocalDay(utcDate(2026, 6, 1, 20)), utcDate(2026, 6, 1));
  }
  // In Kolkata again, 20:00 UTC is 01:30 on 2 June, a day that began at 18:30 UTC.
  EXPECT_EQ(startOfLocalDay(utcDate(2026, 6, 1, 20)), utcDate(2026, 6, 1, 18, 30));
}

}  // namespace
}  // namespace platform
