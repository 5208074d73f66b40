/*
 * Checks three promises of the random sources: system draws fall inside the requested closed
 * range, scripted draws follow a list of fractions kept per range, and a scope swaps the
 * process-wide source and then puts the earlier one back. Scripted fractions scale linearly
 * between the bounds, 0 giving the low one and 1 the high one.
 */
#include "random/RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "random/testing/ScriptedRandomSource.h"

namespace platform {
namespace {

using fixtures::ScriptedRandomSource;

TEST(RandomSource, systemDrawsStayInsideTheClosedRange) {
  RandomSource& source = randomSource();
  // Both start beyond the far end of the range, so the first draw replaces them.
  double lowest = 1, highest = -1;
  for (int i = 0; i < 2000; ++i) {
    const double v = source.uniform(-0.18, 0.18);
    ASSERT_GE(v, -0.18);
    ASSERT_LE(v, 0.18);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  // Spread over the range rather than stuck at a point.
  EXPECT_LT(lowest, -0.1);
  EXPECT_GT(highest, 0.1);
  EXPECT_EQ(source.uniform(2.5, 2.5), 2.5);
}

TEST(RandomSource, scriptedDrawsFollowTheScriptOfTheirOwnRange) {
  ScriptedRandomSource random;
  random.script(0, 1, {0.1, 0.9});
  random.script(2.5, 5.5, {0, 1});

  EXPECT_DOUBLE_EQ(random.uniform(2.5, 5.5), 2.5);
  EXPECT_DOUBLE_EQ(random.uniform(0, 1), 0.1);
  EXPECT_DOUBLE_EQ(random.uniform(2.5, 5.5), 5.5);
  EXPECT_DOUBLE_EQ(random.uniform(0, 1), 0.9);
  // Scripts used up, and ranges never scripted, take the fallback fraction.
  EXPECT_DOUBLE_EQ(random.uniform(0, 1), 0.5);
  random.setFallbackFraction(0.25);
  // A quarter of the width 0.24 is 0.06, and -0.1 + 0.06 = -0.04.
  EXPECT_DOUBLE_EQ(random.uniform(-0.1, 0.14), -0.04);

  // The two fallback draws are recorded along with the four scripted ones.
  ASSERT_EQ(random.draws().size(), 6u);
  const auto blinks = random.drawsOver(2.5, 5.5);
  ASSERT_EQ(blinks.size(), 2u);
  EXPECT_DOUBLE_EQ(blinks[1].value, 5.5);
}

TEST(RandomSource, aScopedSourceReplacesTheProcessSourceUntilItEnds) {
  RandomSource& system = randomSource();
  ScriptedRandomSource outer, inner;
  {
    ScopedRandomSource outerScope(outer);
    EXPECT_EQ(&randomSource(), &outer);
    {
      ScopedRandomSource innerScope(inner);
      EXPECT_EQ(&randomSource(), &inner);
    }
    EXPECT_EQ(&randomSource(), &outer);
  }
  EXPECT_EQ(&randomSource(), &system);
}

}  // namespace
}  // namespace platform
