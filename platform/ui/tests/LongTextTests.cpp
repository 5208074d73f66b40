#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/TextLayoutCache.h"
#include "ui/TextShownPart.h"
#include "ui/TextSystem.h"

namespace platform::ui {
namespace {

using namespace std::string_literals;

std::string repeated(const std::string& unit, std::size_t bytes) {
  std::string text;
  while (text.size() + unit.size() <= bytes) text += unit;
  return text;
}

const Font kTitleFont = Font::system(11.5, FontWeight::semibold, FontDesign::rounded);

struct Drawn {
  Bitmap pixels;
  Rect frame;
};

Drawn draw(const std::string& text, double width, int lineLimit) {
  VirtualMainLoop main;
  HostingView host(
      Text(text)
          .font(kTitleFont)
          .foregroundStyle(Color::white(0.92))
          .lineLimit(lineLimit)
          .named("text")
          .frame({.width = width, .alignment = Alignment::topLeading})
          .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::topLeading}),
      {width + 10, 80}, 2);
  return {host.render(), host.find("text").frame};
}

const std::string kHebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";

// A text that already runs past its lines, laid out whole, and the same text with much more
// after it, of which only a head is laid out.
struct OverflowCase {
  const char* what;
  std::string text;
  double width;
  int lineLimit;
  std::string more = repeated("WWW " + kHebrew + " ", 200000);
};

void PrintTo(const OverflowCase& c, std::ostream* out) {
  *out << c.what;
}

class ALongText : public testing::TestWithParam<OverflowCase> {};

TEST_P(ALongText, drawsWhatTheWholeTextDraws) {
  const auto& c = GetParam();
  auto& text = TextSystem::shared();
  const std::string longer = c.text + c.more;
  ASSERT_EQ(text.drawnText(c.text, kTitleFont, c.width + 0.01, c.lineLimit), c.text)
      << "the shorter text is laid out whole";
  ASSERT_LT(text.drawnText(longer, kTitleFont, c.width + 0.01, c.lineLimit).size(),
            c.text.size() + 1000)
      << "only a head of the longer one is laid out";
  const Drawn whole = draw(c.text, c.width, c.lineLimit);
  const Drawn head = draw(longer, c.width, c.lineLimit);
  EXPECT_EQ(head.frame, whole.frame);
  const auto difference = Bitmap::compare(head.pixels, whole.pixels, 0);
  EXPECT_TRUE(difference.sameSize);
  EXPECT_EQ(difference.fractionOver, 0);
  EXPECT_TRUE(text.measure(longer, kTitleFont, c.width, c.lineLimit).truncated);
}

const std::string kWords = repeated("Clair de lune, Suite bergamasque. ", 1000);
const std::string kThai = repeated(
    "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA"
    "\xE0\xB8\x94\xE0\xB8\xB5\xE0\xB8\x84\xE0\xB8\xA3\xE0\xB8\xB1"
    "\xE0\xB8\x9A ",
    1000);
const std::string kArabic = repeated(
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84"
    "\xD9\x85 ",
    1000);
const std::string kFamily =
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

INSTANTIATE_TEST_SUITE_P(
    LongText, ALongText,
    testing::Values(
        OverflowCase{"words on one line", kWords, 120, 1},
        OverflowCase{"words on three lines", kWords, 200, 3},
        OverflowCase{"words on a line narrower than a word", kWords.substr(0, 200), 6, 1},
        OverflowCase{"a word longer than the lines", repeated("abcdefghij", 900), 90, 2},
        OverflowCase{"short paragraphs before a long one",
                     repeated("Standup\n", 800) + kWords.substr(0, 400), 150, 2},
        OverflowCase{"Thai", kThai, 150, 1}, OverflowCase{"Arabic", kArabic, 150, 2},
        OverflowCase{"emoji", repeated(kFamily + " ", 900), 100, 1},
        OverflowCase{"emoji after a letter", "Hi " + repeated(kFamily + " ", 700), 80, 1},
        OverflowCase{"emoji without spaces on two lines", repeated(kFamily, 1000), 80, 2},
        // Nothing in these sets the last paragraph's direction, in the head or after it.
        OverflowCase{"digits only", repeated("12 34 ", 700), 80, 1, repeated("56 78 ", 1 << 22)},
        OverflowCase{"emoji only", repeated(kFamily + " ", 700), 80, 1,
                     repeated(kFamily + " ", 1 << 22)},
        OverflowCase{"digits after a right-to-left paragraph",
                     kHebrew + " " + kHebrew + "\n" + repeated("12 34 ", 690), 80, 1,
                     repeated("56 78 ", 1 << 22)},
        OverflowCase{"combining marks", repeated("e\xCC\x81\xCC\xA3 ", 900), 100, 2}),
    [](const testing::TestParamInfo<OverflowCase>& c) {
      std::string name;
      for (const char ch : std::string(c.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// Pango sets a paragraph's direction by its first letter of a direction, or an explicit
// embedding: a head cut before it would take the direction of the paragraph before it (or
// left to right) where the whole takes its own. A text that agrees with one without it on
// its first kilobytes is still looked at whole.
TEST(LongText, isCutOnlyOnceItHoldsWhatSetsItsDirection) {
  auto& text = TextSystem::shared();
  const std::string digits = repeated("12 34 ", 20000);
  text.drawnText(digits + repeated("56 78 ", 200000), kTitleFont, 120.0, 1);
  for (const std::string& sets : {kHebrew, "Clair"s, "\xE2\x80\xAB"s, "\xE2\x80\xAE"s}) {
    const std::string whole = digits + repeated(sets + " 56 78 ", 200000);
    const std::string drawn = text.drawnText(whole, kTitleFont, 120.0, 1);
    EXPECT_LT(drawn.size(), whole.size()) << sets;
    EXPECT_NE(drawn.find(sets), std::string::npos) << sets;
  }
}

// The limit holds for each paragraph: every paragraph shows, down to past any window.
TEST(LongText, keepsEveryParagraphThatShows) {
  auto& text = TextSystem::shared();
  const std::string last = text.drawnText(repeated(kWords, 200000) + "\nEnd", kTitleFont, 120.0, 1);
  EXPECT_EQ(last.substr(last.size() - 4), "\nEnd");
  const std::string many = repeated("Standup\n", 1 << 20);
  EXPECT_LT(text.drawnText(many, kTitleFont, 120.0, 1).size(), 20000u);
  EXPECT_GE(text.measure(many, kTitleFont, 120.0, 1).size.height, kLongestMeasuredLine);
}

// What shows of a text with more in a place that does not show: the pixels of both, and that
// only a head of the longer one was laid out.
void expectDrawsAsWithoutTheMore(const std::string& shown, const std::string& longer, double width,
                                 int lineLimit) {
  auto& text = TextSystem::shared();
  ASSERT_EQ(text.drawnText(shown, kTitleFont, width + 0.01, lineLimit), shown);
  EXPECT_LT(text.drawnText(longer, kTitleFont, width + 0.01, lineLimit).size(),
            shown.size() + 2000);
  const Drawn whole = draw(shown, width, lineLimit);
  const Drawn head = draw(longer, width, lineLimit);
  EXPECT_EQ(head.frame, whole.frame);
  EXPECT_EQ(Bitmap::compare(head.pixels, whole.pixels, 0).fractionOver, 0);
}

// Each paragraph is cut to what shows of it: a long one before the last costs no more than
// a short one.
TEST(LongText, aLongParagraphBeforeTheLastIsCutToWhatShowsOfIt) {
  const std::string first = kWords.substr(0, 400);
  expectDrawsAsWithoutTheMore(first + "\nEnd", first + repeated("Suite ", 200000) + "\nEnd", 120,
                              1);
  expectDrawsAsWithoutTheMore(first + "\r\n" + first,
                              first + repeated("Suite ", 200000) + "\r\n" + first, 120, 2);
}

TEST(LongText, itsLastParagraphStartsAfterItsLastBreak) {
  const std::string words = repeated("Suite bergamasque ", 200);
  for (const std::string& breaks : {"\n"s, "\r\n"s, "\r"s, "\xE2\x80\xA9"s}) {
    EXPECT_EQ(TextSystem::lastParagraphStart(words + breaks + "Clair de lune \xE2\x80\x94"),
              words.size() + breaks.size())
        << breaks;
  }
  EXPECT_EQ(TextSystem::lastParagraphStart(words + "\xE2\x80\x94 \xE2\x80\xA8"), 0u);
}

// A NUL draws nothing; Pango would end the text at it.
TEST(LongText, aNulDrawsNothingAndEndsNothing) {
  for (const int lineLimit : {0, 1}) {
    const Drawn withNuls = draw("\0Clair\0 de\0 lune\0"s, 200, lineLimit);
    const Drawn without = draw("Clair de lune", 200, lineLimit);
    EXPECT_EQ(withNuls.frame, without.frame) << lineLimit;
    EXPECT_EQ(Bitmap::compare(withNuls.pixels, without.pixels, 0).fractionOver, 0) << lineLimit;
  }
}

TEST(LongText, aLineWithoutAWidthIsMeasuredPastAnyWindow) {
  const auto measured = TextSystem::shared().measure(repeated("Clair de lune ", 1 << 20),
                                                     kTitleFont, std::nullopt, 1);
  EXPECT_GE(measured.size.width, kLongestMeasuredLine);
  // And not far past it: a frame of that width lays out a head of some kilobytes again.
  EXPECT_LT(measured.size.width, kLongestMeasuredLine + 10 * kTitleFont.size);
  EXPECT_EQ(measured.lines, 1);
}

// Distinct long texts, as distinct messages from the host, one after another.
std::string message(int i, std::size_t bytes) {
  return std::to_string(i) + repeated(" the result of task " + std::to_string(i), bytes);
}

TEST(TextLayoutCache, keepsNoMoreThanItsBytesOfTextsWithoutALimit) {
  auto& text = TextSystem::shared();
  for (int i = 0; i < 12; ++i) {
    text.measure(message(i, 100 << 10), kTitleFont, 300.0, 0);
    EXPECT_LE(text.cachedLayoutBytes(), TextLayoutCache::kMostBytes) << i;
  }
}

TEST(TextLayoutCache, keepsOnlyTheShownHeadOfATextWithALimit) {
  auto& text = TextSystem::shared();
  for (int i = 0; i < 12; ++i) {
    const std::size_t before = text.cachedLayoutBytes();
    text.measure(message(i, 1 << 20), kTitleFont, 300.0, 1);
    text.measure(message(i, 1 << 20), kTitleFont, std::nullopt, 1);
    EXPECT_LE(text.cachedLayoutBytes(), before + TextLayoutCache::estimatedBytes(64 << 10)) << i;
  }
}

}  // namespace
}  // namespace platform::ui
