/*
 * Holds the reference table of moods: the text name of each mood and the eye parameters it must
 * yield. A parameterised test runs once per row and checks the name in both directions before the
 * parameters. Two plain tests then cover what the rows cannot: the order of the list of all moods,
 * and texts that must not be taken for a mood.
 */
#include "core/OrbyMood.h"

#include <gtest/gtest.h>

#include <string>

namespace brimlet {
namespace {

struct MoodRow {
  OrbyMood mood;
  const char* raw;
  OrbyMoodParameters expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of MoodRow. Failures then show the mood's name instead of a dump of bytes.
void PrintTo(const MoodRow& row, std::ostream* os) {
  *os << row.raw;
}

constexpr auto none = std::nullopt;

class OrbyMoodTable : public testing::TestWithParam<MoodRow> {};

TEST_P(OrbyMoodTable, carriesItsNameAndEyeParameters) {
  const auto& row = GetParam();
  EXPECT_EQ(rawValue(row.mood), row.raw);
  EXPECT_EQ(orbyMoodFromRaw(row.raw), row.mood);
  const auto& p = moodParameters(row.mood);
  const auto& e = row.expected;
  // Fields are compared one by one so that a failure names the parameter that differs. The doubles
  // are compared exactly, without a tolerance.
  EXPECT_EQ(p.eyeScaleY, e.eyeScaleY);
  EXPECT_EQ(p.eyeScaleX, e.eyeScaleX);
  EXPECT_EQ(p.pupilScale, e.pupilScale);
  EXPECT_EQ(p.eyeSpacingMultiplier, e.eyeSpacingMultiplier);
  EXPECT_EQ(p.eyeTilt, e.eyeTilt);
  EXPECT_EQ(p.pupilOffsetY, e.pupilOffsetY);
  EXPECT_EQ(p.glowColor, e.glowColor);
  EXPECT_EQ(p.useRoundedRect, e.useRoundedRect);
  EXPECT_EQ(p.lidCoverage, e.lidCoverage);
}

// The last argument turns the raw name into the test's suffix, so raw names must be unique and
// made of characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    EveryMood, OrbyMoodTable,
    testing::Values(
        MoodRow{OrbyMood::calm, "calm", {1.0, 1.0, 1.0, 1.0, 0, 0, none, false, 0}},
        MoodRow{OrbyMood::curious, "curious", {1.18, 1.0, 1.18, 1.0, 3, 0, none, false, 0}},
        MoodRow{OrbyMood::working, "working", {0.62, 1.0, 1.0, 1.0, 0, 0, none, false, 0}},
        MoodRow{OrbyMood::happy,
                "happy",
                {0.45, 1.25, 1.0, 1.0, -5, 0, OrbyGlowColor{0.4, 1.0, 0.7}, true, 0}},
        MoodRow{OrbyMood::alert,
                "alert",
                {1.35, 1.12, 1.25, 1.08, 0, 0, OrbyGlowColor{1.0, 0.4, 0.35}, false, 0}},
        MoodRow{OrbyMood::listening,
                "listening",
                {0.88, 1.0, 1.0, 1.0, 0, 0, OrbyGlowColor{0.4, 0.85, 1.0}, false, 0}},
        MoodRow{OrbyMood::sleepy, "sleepy", {0.32, 1.1, 0.7, 0.95, 8, 0.3, none, false, 0.45}},
        MoodRow{OrbyMood::excited,
                "excited",
                {1.28, 1.18, 1.3, 1.15, 0, 0, OrbyGlowColor{1.0, 0.85, 0.3}, true, 0}},
        MoodRow{OrbyMood::focused, "focused", {0.55, 0.9, 0.85, 1.0, 0, 0.15, none, false, 0.2}},
        MoodRow{OrbyMood::shy, "shy", {0.7, 0.85, 0.8, 0.88, 6, 0.4, none, false, 0.15}},
        MoodRow{OrbyMood::thinking, "thinking", {0.9, 1.0, 1.1, 1.0, -4, -0.6, none, false, 0}}),
    [](const auto& row) { return std::string(row.param.raw); });

TEST(OrbyMood, allCasesRunInDeclarationOrder) {
  // Fatal on a mismatch, because the checks below assume this length. A new mood needs this count
  // raised, the last entry checked and a row added to the table above.
  ASSERT_EQ(kAllOrbyMoods.size(), 11u);
  EXPECT_EQ(kAllOrbyMoods.front(), OrbyMood::calm);
  EXPECT_EQ(kAllOrbyMoods.back(), OrbyMood::thinking);
  // A mood's numeric value is also its index in the list, so reordering either one alone breaks
  // this.
  for (std::size_t i = 0; i < kAllOrbyMoods.size(); ++i)
    EXPECT_EQ(static_cast<std::size_t>(kAllOrbyMoods[i]), i);
}

// Matching is exact: case counts, and neither a trailing space nor a newline is trimmed.
TEST(OrbyMood, textsThatOnlyLookLikeAMoodAreNone) {
  for (const char* text : {"", "Calm", "SHY", "happy ", "angry", "thinking\n"})
    EXPECT_FALSE(orbyMoodFromRaw(text).has_value()) << text;
}

}  // namespace
}  // namespace brimlet
