#include "testing/CaseNames.h"
#include "text/Graphemes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace platform {
namespace {

struct PrefixCase {
  const char* what;
  std::string text;
  std::size_t count;
  std::string prefix;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PrefixCase. It prints the description in place of the raw bytes.
void PrintTo(const PrefixCase& testCase, std::ostream* out) {
  *out << testCase.what;
}

class CharacterPrefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(CharacterPrefix, cutsOnlyBetweenUserPerceivedCharacters) {
  EXPECT_EQ(prefixOfCharacters(GetParam().text, GetParam().count), GetParam().prefix)
      << GetParam().what;
}

// e + combining acute; thumbs up + skin tone; family (man ZWJ woman ZWJ girl); flag of France;
// Hangul syllable from jamo; CR LF.
const std::string kEAcute = "e\xCC\x81";
const std::string kThumbsUp = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
const std::string kFamily =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
const std::string kFrance = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
const std::string kHangul = "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8";
using namespace std::string_literals;

std::string repeated(const std::string& unit, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

// Thai: ko kai, and sara i (a vowel sign that joins the consonant before it).
const std::string kThaiKo = "\xE0\xB8\x81";
const std::string kThaiKi = kThaiKo + "\xE0\xB8\xB4";

INSTANTIATE_TEST_SUITE_P(
    Graphemes, CharacterPrefix,
    testing::Values(
        PrefixCase{"ascii", "Hello world", 5, "Hello"},
        PrefixCase{"shorter than asked", "Hi", 30, "Hi"},
        PrefixCase{"exactly as long", "abc", 3, "abc"}, PrefixCase{"none asked", "abc", 0, ""},
        PrefixCase{"empty", "", 3, ""},
        PrefixCase{"combining mark stays with its letter", "caf" + kEAcute + "!", 4,
                   "caf" + kEAcute},
        PrefixCase{"skin tone stays with its emoji", kThumbsUp + kThumbsUp, 1, kThumbsUp},
        PrefixCase{"joined family is one", kFamily + "x", 1, kFamily},
        PrefixCase{"two regional indicators are one flag", kFrance + kFrance, 1, kFrance},
        PrefixCase{"jamo make one syllable", kHangul + "a", 1, kHangul},
        PrefixCase{"CR LF is one", "a\r\nb", 2, "a\r\n"},
        PrefixCase{"two-byte letters", "\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},
        // A NUL is a character like any other control: counting must not stop at it.
        PrefixCase{"NUL at the start", "\0abcdef"s, 3, "\0ab"s},
        PrefixCase{"NUL in the middle", "a\0bcdef"s, 3, "a\0b"s},
        PrefixCase{"NUL at the end", "abc\0"s, 30, "abc\0"s},
        PrefixCase{"NUL before Thai", "a\0"s + repeated(kThaiKo, 1000), 30,
                   "a\0"s + repeated(kThaiKo, 28)},
        PrefixCase{"NULs only", repeated("\0"s, 40), 30, repeated("\0"s, 30)},
        // Far longer than the characters asked for: only a head of it needs segmenting, and
        // the characters that straddle where such a head would end still come out whole.
        PrefixCase{"long Thai text", repeated(kThaiKi, 100000), 30, repeated(kThaiKi, 30)},
        PrefixCase{"long text of flags", repeated(kFrance, 100000), 30, repeated(kFrance, 30)},
        PrefixCase{"long character", "a"s + repeated("\xCC\x81", 5000) + "b", 1,
                   "a"s + repeated("\xCC\x81", 5000)},
        PrefixCase{"long character last", "ab"s + repeated("\xCC\x81", 5000), 30,
                   "ab"s + repeated("\xCC\x81", 5000)},
        PrefixCase{"family emoji across a head's end", repeated("x", 470) + repeated(kFamily, 5),
                   472, repeated("x", 470) + kFamily + kFamily}),
    platform::testcases::namedBy(&PrefixCase::what));

TEST(Graphemes, textThatIsNotUtf8IsABrokenPrecondition) {
  // The byte FF never occurs in UTF-8. The call runs in a child process, whose error output must
  // contain the given text.
  EXPECT_DEATH(prefixOfCharacters("a\xFF", 1), "check failed");
}

}  // namespace
}  // namespace platform
