/*
 * Turns loosely typed or textual now-playing values into trimmed text, usable numbers and dates,
 * giving empty text, 0 or none for input that does not fit. Numbers held as text are read by
 * strtod_l under a fixed C locale. Timestamps are checked field by field and then converted to
 * Unix seconds by calendar arithmetic, so the machine's time zone plays no part.
 */
#include "services/NowPlayingValues.h"

#include <locale.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/TextTrim.h"

namespace brimlet::nowplaying {
namespace {

using platform::mediaremote::Number;

// The C locale, made once: strtod_l reads numbers the same way whatever the user's locale.
locale_t cLocale() {
  // The language makes this initialization thread-safe, which conversions callable from any thread
  // need.
  static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

// strtod_l would skip leading white space, so that is refused first; the end check then refuses
// trailing text. "1.5" gives 1.5, while " 1.5" and "1.5s" give 0.
double parsedDouble(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return 0;
  char* end = nullptr;
  const double value = ::strtod_l(text.c_str(), &end, cLocale());
  return end == text.c_str() + text.size() ? value : 0;
}

// Digits at `text[at...at+count)`, or none.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // Only ASCII digits pass, so a sign or a space inside a field, as in "+5", gives none.
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` must be 1 to 12 because it indexes the table; parsedTimestamp tests that earlier in the
// same condition.
int daysInMonth(int year, int month) {
  static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
long long daysFromUnixEpoch(int year, int month, int day) {
  // Years are counted from March, which puts the leap day at the very end of a year; January and
  // February belong to the year before.
  const int y = year - (month <= 2 ? 1 : 0);
  // Integer division truncates towards zero, so a negative year is shifted first to round down: y
  // = -1 gives era -1 and yearOfEra 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yearOfEra = y - era * 400;
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era is 400 years, or 146097 days. For 2025-03-01, era is 5, yearOfEra 25, dayOfYear 0 and
  // dayOfEra 9131, so the result is 730485 + 9131 - 719468 = 20148.
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::string normalizedText(const std::any& value) {
  if (const auto* text = std::any_cast<std::string>(&value))
    return std::string(trimWhitespaceAndNewlines(*text));
  return "";
}

std::string normalizedText(const std::optional<std::string>& value) {
  return value ? std::string(trimWhitespaceAndNewlines(*value)) : "";
}

double doubleValue(const std::any& value) {
  // any_cast matches the exact held type only, so a float, a bool or an unsigned value falls
  // through to 0.
  if (const auto* number = std::any_cast<Number>(&value)) return number->doubleValue();
  if (const auto* d = std::any_cast<double>(&value)) return *d;
  if (const auto* i = std::any_cast<int>(&value)) return *i;
  if (const auto* l = std::any_cast<long>(&value)) return static_cast<double>(*l);
  if (const auto* ll = std::any_cast<long long>(&value)) return static_cast<double>(*ll);
  if (const auto* text = std::any_cast<std::string>(&value)) return parsedDouble(*text);
  return 0;
}

double nonNegativeFinite(double value) {
  return std::isfinite(value) && value >= 0 ? value : 0;
}

std::optional<platform::Date> parsedTimestamp(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view s = *text;
  // 2025-03-01T10:15:30 is 19 characters; then Z, or ±HH:MM.
  if (s.size() != 20 && s.size() != 25) return std::nullopt;
  // The length check above keeps these fixed positions in range.
  if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  const auto year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
  const auto hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  // A leap second (60) and hour 24 are refused too, so such a text counts as unreadable.
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 ||
      *minute > 59 || *second > 59)
    return std::nullopt;
  int offsetSeconds = 0;
  if (s.size() == 20) {
    if (s[19] != 'Z') return std::nullopt;
  } else {
    const auto offsetHours = digits(s, 20, 2), offsetMinutes = digits(s, 23, 2);
    if ((s[19] != '+' && s[19] != '-') || s[22] != ':' || !offsetHours || !offsetMinutes ||
        *offsetHours > 23 || *offsetMinutes > 59)
      return std::nullopt;
    offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (s[19] == '-' ? -1 : 1);
  }
  // The offset says how far local time is ahead of UTC, so it is subtracted: 10:15:30+02:00 is
  // 36930 - 7200 = 29730 seconds into the UTC day, 08:15:30.
  const long long unix = daysFromUnixEpoch(*year, *month, *day) * 86400 + *hour * 3600 +
                         *minute * 60 + *second - offsetSeconds;
  return platform::Date::fromUnix(static_cast<double>(unix));
}

}  // namespace brimlet::nowplaying
