/*
 * Checks UTF-8 repair, validation and sequence measuring against hand-written byte strings. The
 * parameterised suite sends each input through both the repair and the validity check, while a
 * plain table test covers the length of the sequence at offset 0.
 */
#include "testing/CaseNames.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::string repaired;  // what replacingInvalidUtf8 gives
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Utf8Case.
void PrintTo(const Utf8Case& c, std::ostream* os) {
  *os << c.name;
}

class Utf8Repair : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Repair, replacesEachMaximalInvalidSubpartOnceAndKeepsTheRest) {
  const Utf8Case& c = GetParam();
  EXPECT_EQ(replacingInvalidUtf8(c.bytes), c.repaired);
  // Ties the two functions together: an input is valid exactly when repairing it changes nothing.
  EXPECT_EQ(isValidUtf8(c.bytes), c.bytes == c.repaired);
}

// A std::string, so that the expectations below can be joined with +, which two character pointers
// do not allow.
const std::string r = kReplacement;

// The number of replacements shows where a subpart ends. After E0 the second byte must be at least
// A0, so E0 80 AF breaks at once and each byte is replaced alone, while E2 82 at the end is a
// valid start and gives one. The NUL case passes its length, as a bare literal would end at the
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8Repair,
    testing::Values(Utf8Case{"ascii", "/tmp/a b", "/tmp/a b"},
                    Utf8Case{"everyLength", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                             "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                    Utf8Case{"embeddedNul", std::string("a\0b", 3), std::string("a\0b", 3)},
                    Utf8Case{"loneContinuation", "a\x80z", "a" + r + "z"},
                    Utf8Case{"overlongTwoByte", "\xC0\xAF", r + r},
                    Utf8Case{"overlongThreeByte", "\xE0\x80\xAF", r + r + r},
                    Utf8Case{"surrogate", "\xED\xA0\x80", r + r + r},
                    Utf8Case{"pastLastCodePoint", "\xF4\x90\x80\x80", r + r + r + r},
                    Utf8Case{"truncatedAtEnd", "x\xE2\x82", "x" + r},
                    Utf8Case{"truncatedBeforeAscii", "\xF0\x9F\x98z", r + "z"},
                    Utf8Case{"invalidLead", "\xFF\xFE", r + r}),
    platform::testcases::namedBy(&Utf8Case::name));

TEST(Utf8, sequenceLengthAcceptsOnlyWellFormedSequences) {
  // The interrupted case splits its literal because a hex escape takes in every hex digit after
  // it, and would read the letter "a" as part of the number.
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {"a", 1},
      {"\xC3\xA9", 2},          // é
      {"\xE2\x82\xAC", 3},      // €
      {"\xF0\x9F\x98\x80", 4},  // 😀
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
      {"\x80", 0},              // stray continuation
      {"\xC0\xAF", 0},          // overlong '/'
      {"\xE0\x80\xAF", 0},      // overlong '/'
      {"\xF0\x80\x80\xAF", 0},  // overlong '/'
      {"\xED\xA0\x80", 0},      // surrogate
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0},  // no such lead byte
      {"\xF0\x9F\x98", 0},      // cut off
      {"\xE2\x82"
       "a",
       0},  // interrupted
  };
  for (const auto& [bytes, length] : cases) EXPECT_EQ(utf8SequenceLength(bytes, 0), length);
}

}  // namespace
}  // namespace platform
