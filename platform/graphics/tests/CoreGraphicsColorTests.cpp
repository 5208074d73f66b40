/*
 * Checks that RGB and grey colours convert, while patterns and component lists of the wrong length
 * give no colour.
 */
#include "graphics/CoreGraphicsColor.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(CoreGraphicsColor, convertsRgbAndGreyButNotPatternsOrMisfitComponents) {
  EXPECT_EQ(platformColor(CoreGraphicsColor::rgb(1, 0.5, 0, 0.8)), Color::rgb(1, 0.5, 0, 0.8));
  EXPECT_EQ(platformColor(CoreGraphicsColor::monochrome(0.25, 0.5)),
            Color::rgb(0.25, 0.25, 0.25, 0.5));
  EXPECT_EQ(platformColor(CoreGraphicsColor::pattern()), std::nullopt);
  // Three components lack the alpha that the RGB model needs as its fourth.
  EXPECT_EQ(platformColor({CoreGraphicsColor::Model::rgb, {1, 0, 0}}), std::nullopt);
  EXPECT_EQ(platformColor({CoreGraphicsColor::Model::monochrome, {}}), std::nullopt);
}

}  // namespace
}  // namespace platform
