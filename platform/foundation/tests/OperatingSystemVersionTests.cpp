/*
 * Checks that versions compare by major, minor and patch in turn, and that a nested pin gives way
 * to the outer one when its scope ends.
 */
#include "foundation/OperatingSystemVersion.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(OperatingSystemVersion, comparesByMajorThenMinorThenPatchAndPinsForAScope) {
  {
    ScopedOperatingSystemVersion pinned({13, 6, 9});
    EXPECT_FALSE(isOperatingSystemAtLeast({14, 0, 0}));
    EXPECT_TRUE(isOperatingSystemAtLeast({13, 6, 0}));
    {
      ScopedOperatingSystemVersion inner({14, 0, 0});
      EXPECT_TRUE(isOperatingSystemAtLeast({14, 0, 0}));
    }
    EXPECT_EQ(operatingSystemVersion(), (OperatingSystemVersion{13, 6, 9}));
  }
  // With both pins gone, the version reads 15.0.0.
  EXPECT_EQ(operatingSystemVersion(), (OperatingSystemVersion{15, 0, 0}));
}

}  // namespace
}  // namespace platform
