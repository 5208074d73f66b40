#include "foundation/LocalCalendar.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace platform {
namespace {

// Wider than any date the C library breaks down, narrow enough to convert to time_t safely.
constexpr double kRepresentableSeconds = 1e15;

std::optional<std::time_t> wholeSeconds(Date date) {
  const double s = std::floor(date.unixSeconds());
  if (!std::isfinite(s) || std::fabs(s) > kRepresentableSeconds) return std::nullopt;
  return static_cast<std::time_t>(s);
}

std::optional<std::tm> localFields(std::time_t t) {
  std::tm fields{};
  if (localtime_r(&t, &fields) == nullptr) return std::nullopt;
  return fields;
}

bool sameWallTime(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
         a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// Brings out-of-range fields (the 32nd of a month, say) back to a real calendar date.
std::optional<std::tm> normalised(std::tm wall) {
  wall.tm_isdst = 0;
  const std::time_t asUtc = timegm(&wall);
  std::tm fields{};
  if (gmtime_r(&asUtc, &fields) == nullptr) return std::nullopt;
  return fields;
}

// The instant at which local clocks show `wall` (normalised fields), resolved as the header
// says: each reading of the wall time with and without daylight-saving time is tried; of
// those that local clocks really show, the earliest wins; when neither is shown the wall time
// falls in a jump, and the later reading lies past the jump by as much as the wall time did.
std::optional<std::time_t> instantOfWallTime(const std::tm& wall) {
  std::optional<std::time_t> earliestShown;
  std::optional<std::time_t> latestReading;
  for (const int dst : {0, 1}) {
    std::tm probe = wall;
    probe.tm_isdst = dst;
    const std::time_t t = std::mktime(&probe);
    const auto back = localFields(t);
    if (!back) continue;
    latestReading = latestReading ? std::max(*latestReading, t) : t;
    if (sameWallTime(*back, wall)) earliestShown = earliestShown ? std::min(*earliestShown, t) : t;
  }
  return earliestShown ? earliestShown : latestReading;
}

}  // namespace

std::optional<LocalWallTime> localWallTime(Date date) {
  tzset();
  const auto t = wholeSeconds(date);
  if (!t) return std::nullopt;
  const auto fields = localFields(*t);
  if (!fields) return std::nullopt;
  return LocalWallTime{fields->tm_year + 1900, fields->tm_mon + 1, fields->tm_mday,
                       fields->tm_hour,        fields->tm_min,     fields->tm_sec};
}

std::optional<Date> dateOfLocalWallTime(const LocalWallTime& wall) {
  tzset();
  std::tm fields{};
  fields.tm_year = wall.year - 1900;
  fields.tm_mon = wall.month - 1;
  fields.tm_mday = wall.day;
  fields.tm_hour = wall.hour;
  fields.tm_min = wall.minute;
  fields.tm_sec = wall.second;
  const auto normal = normalised(fields);
  if (!normal) return std::nullopt;
  const auto instant = instantOfWallTime(*normal);
  if (!instant) return std::nullopt;
  return Date::fromUnix(static_cast<double>(*instant));
}

Date startOfLocalDay(Date date) {
  tzset();
  const auto t = wholeSeconds(date);
  if (!t) return date;
  auto fields = localFields(*t);
  if (!fields) return date;
  fields->tm_hour = 0;
  fields->tm_min = 0;
  fields->tm_sec = 0;
  const auto start = instantOfWallTime(*fields);
  return start ? Date::fromUnix(static_cast<double>(*start)) : date;
}

std::optional<Date> addingLocalDays(int days, Date date) {
  tzset();
  const auto t = wholeSeconds(date);
  if (!t) return std::nullopt;
  auto fields = localFields(*t);
  if (!fields) return std::nullopt;
  fields->tm_mday += days;
  const auto wall = normalised(*fields);
  if (!wall) return std::nullopt;
  const auto moved = instantOfWallTime(*wall);
  if (!moved) return std::nullopt;
  const double fraction = date.unixSeconds() - static_cast<double>(*t);
  return Date::fromUnix(static_cast<double>(*moved) + fraction);
}

}  // namespace platform
