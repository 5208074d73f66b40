/*
 * Checks the rectangle's edge rules: half-open containment, empty overlaps and negative sizes.
 */
#include "graphics/Geometry.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Rect, containsIsHalfOpenOnTheMaxEdges) {
  const Rect r(0, 0, 10, 20);
  EXPECT_TRUE(r.contains({0, 0}));
  EXPECT_TRUE(r.contains({9.999, 19.999}));
  EXPECT_FALSE(r.contains({10, 5}));
  EXPECT_FALSE(r.contains({5, 20}));
}

TEST(Rect, intersectionOfDisjointOrEmptyRectanglesIsZero) {
  // Sharing only the edge x = 10 is no overlap.
  EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(10, 0, 5, 5)), Rect());
  EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(2, 3, 0, 5)), Rect());
  EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(5, -5, 10, 10)), Rect(5, 0, 5, 5));
}

TEST(Rect, negativeSizesReadLikeTheirStandardisedRectangle) {
  const Rect r(10, 10, -4, -6);
  EXPECT_EQ(r.minX(), 6);
  EXPECT_EQ(r.maxY(), 10);
  // It spans x 6 to 10 and y 4 to 10, so insetting by 1 leaves 2 x 4 at (7, 5).
  EXPECT_EQ(r.insetBy(1, 1), Rect(7, 5, 2, 4));
}

}  // namespace
}  // namespace platform
