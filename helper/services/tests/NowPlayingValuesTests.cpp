/*
 * Checks the small conversions of loosely typed now-playing values: to numbers, to text, to finite
 * numbers of zero or more, and from text to a date. Bad input gets a neutral result, 0, empty text
 * or no date, instead of an error. doubleValue itself lets infinity and negative numbers through,
 * so its result needs nonNegativeFinite wherever those would do harm.
 */
#include "services/NowPlayingValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brimlet::nowplaying {
namespace {

using platform::mediaremote::ByteBuffer;
using platform::mediaremote::Number;

struct NumberCase {
  const char* name;
  std::any value;
  double expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

class DoubleValue : public testing::TestWithParam<NumberCase> {};

TEST_P(DoubleValue, convertsEachKindOfValue) {
  const double got = doubleValue(GetParam().value);
  // EXPECT_DOUBLE_EQ allows a few units in the last place and would accept the largest finite
  // double for infinity, so infinity is compared exactly.
  if (std::isinf(GetParam().expected)) {
    EXPECT_EQ(got, GetParam().expected);
  } else {
    EXPECT_DOUBLE_EQ(got, GetParam().expected);
  }
}

const double kInf = std::numeric_limits<double>::infinity();

// A string must be a number from its first to its last character: 12abc gives 0 and not 12, and a
// space on either side or a decimal comma also gives 0. A Number made from true gives 1, but a
// plain bool gives 0. The long long case lies beyond the range of a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleValue,
                         testing::Values(NumberCase{"none", std::any(), 0},
                                         NumberCase{"numberObjectFloat", Number(2.5), 2.5},
                                         NumberCase{"numberObjectInteger", Number(7LL), 7},
                                         NumberCase{"numberObjectTruth", Number(true), 1},
                                         NumberCase{"double", 215.5, 215.5},
                                         NumberCase{"int", 42, 42},
                                         NumberCase{"longLong", 9'000'000'000LL, 9e9},
                                         NumberCase{"numericString", std::string("215.5"), 215.5},
                                         NumberCase{"exponentString", std::string("1e3"), 1000},
                                         NumberCase{"signedString", std::string("-2"), -2},
                                         NumberCase{"infinityString", std::string("inf"), kInf},
                                         NumberCase{"wordString", std::string("abc"), 0},
                                         NumberCase{"trailingGarbage", std::string("12abc"), 0},
                                         NumberCase{"leadingSpace", std::string(" 1"), 0},
                                         NumberCase{"trailingSpace", std::string("1 "), 0},
                                         NumberCase{"commaDecimal", std::string("1,5"), 0},
                                         NumberCase{"emptyString", std::string(), 0},
                                         NumberCase{"byteBuffer", ByteBuffer{1, 2}, 0},
                                         NumberCase{"truth", true, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(NonNegativeFinite, keepsOnlyFiniteValuesOfZeroOrMore) {
  EXPECT_EQ(nonNegativeFinite(5.25), 5.25);
  EXPECT_EQ(nonNegativeFinite(0), 0);
  // NaN compares false with everything, so a plain check for negative values would let it through.
  for (const double bad : {-3.0, -0.5, kInf, -kInf, std::nan("")}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(nonNegativeFinite(bad), 0);
  }
}

TEST(NormalizedText, trimsStringsAndTurnsEverythingElseIntoEmptyText) {
  EXPECT_EQ(normalizedText(std::any(std::string("  Song \n\t"))), "Song");
  // U+00A0 and U+2028 take two and three bytes in UTF-8, so the trimming has to work on characters
  // and not on single bytes.
  EXPECT_EQ(normalizedText(std::any(std::string("\u00a0Song\u2028"))), "Song");
  EXPECT_EQ(normalizedText(std::any(std::string("a b"))), "a b");
  EXPECT_EQ(normalizedText(std::any(12)), "");
  EXPECT_EQ(normalizedText(std::any()), "");
  EXPECT_EQ(normalizedText(std::optional<std::string>(" x ")), "x");
  EXPECT_EQ(normalizedText(std::optional<std::string>()), "");
}

struct TimestampCase {
  const char* text;
  // Empty means that the text must be refused; a number is the expected Unix time, which may be
  // negative.
  std::optional<double> unix;
};

void PrintTo(const TimestampCase& c, std::ostream* os) {
  *os << c.text;
}

class ParsedTimestamp : public testing::TestWithParam<TimestampCase> {};

TEST_P(ParsedTimestamp, readsInternetDateTimesAndNothingElse) {
  const auto got = parsedTimestamp(std::string(GetParam().text));
  if (!GetParam().unix) {
    EXPECT_EQ(got, std::nullopt);
  } else {
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(got->unixSeconds(), *GetParam().unix);
  }
}

// The first three rows name the same moment: 11:15:30 minus one hour and 05:00:30 plus 5 h 15 min
// are both 10:15:30 UTC. The form is strict: small t and z, an offset without its colon, a
// fraction, a one-digit month and a missing zone are refused. 29 February exists in 2024 but not
// in 2025, and hour 24 doesn't roll over to the next day.
INSTANTIATE_TEST_SUITE_P(Cases, ParsedTimestamp,
                         testing::Values(TimestampCase{"2025-03-01T10:15:30Z", 1740824130},
                                         TimestampCase{"2025-03-01T11:15:30+01:00", 1740824130},
                                         TimestampCase{"2025-03-01T05:00:30-05:15", 1740824130},
                                         TimestampCase{"2024-02-29T00:00:00Z", 1709164800},
                                         TimestampCase{"1969-12-31T23:59:59Z", -1},
                                         TimestampCase{"2025-03-01T10:15:30.250Z", std::nullopt},
                                         TimestampCase{"2025-03-01T10:15:30", std::nullopt},
                                         TimestampCase{"2025-03-01 10:15:30Z", std::nullopt},
                                         TimestampCase{"2025-03-01t10:15:30z", std::nullopt},
                                         TimestampCase{"2025-03-01T10:15:30+0100", std::nullopt},
                                         TimestampCase{"2025-02-29T10:15:30Z", std::nullopt},
                                         TimestampCase{"2025-13-01T10:15:30Z", std::nullopt},
                                         TimestampCase{"2025-03-01T24:00:00Z", std::nullopt},
                                         TimestampCase{"2025-03-01T10:60:00Z", std::nullopt},
                                         TimestampCase{"2025-3-01T10:15:30Z", std::nullopt},
                                         TimestampCase{" 2025-03-01T10:15:30Z", std::nullopt},
                                         TimestampCase{"", std::nullopt}));

TEST(ParsedTimestamp, noTextGivesNoDate) {
  EXPECT_EQ(parsedTimestamp(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace brimlet::nowplaying
