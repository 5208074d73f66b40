/*
 * Checks that scaling an opacity multiplies it, 0.8 x 0.9 = 0.72, while setting it replaces it.
 */
#include "graphics/Color.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Color, scaledOpacityMultipliesWhileWithOpacityReplaces) {
  const Color tint = Color::white(0.8);
  EXPECT_DOUBLE_EQ(tint.scaledOpacity(0.9).opacity, 0.72);
  EXPECT_DOUBLE_EQ(tint.withOpacity(0.9).opacity, 0.9);
}

}  // namespace
}  // namespace platform
