#include "services/OrbyGaze.h"

#include <gtest/gtest.h>

namespace brimlet {
namespace {

using platform::Point;
using platform::Rect;
using platform::Screen;

Screen screen(Rect frame, Rect visibleFrame) {
  Screen s;
  s.frame = frame;
  s.visibleFrame = visibleFrame;
  return s;
}

// A 1512 x 982 laptop screen with a 32-point menu bar: the anchor lies at (756, 964.4), and
// the ranges are 362.88 across and 176.76 down.
const Screen kLaptop = screen(Rect(0, 0, 1512, 982), Rect(0, 0, 1512, 950));
// To its right, a small screen without a menu bar of its own.
const Screen kSide = screen(Rect(1512, 0, 600, 400), Rect(1512, 0, 600, 400));

TEST(OrbyGaze, looksTowardThePointerFromTheAnchorOfItsScreen) {
  struct Case {
    const char* what;
    Point pointer;
    Point offset;
    double distance;
  };
  const Case cases[] = {
      {"at the anchor", {756, 964.4}, {0, 0}, 0},
      {"left at half the range", {756 - 181.44, 964.4}, {-0.5, 0}, 181.44},
      {"150 below", {756, 814.4}, {0, 150 / 176.76}, 150},
      {"far below the middle", {756, 10}, {0, 1}, 954.4},
      {"in the menu bar, right", {1500, 980}, {1, -15.6 / 176.76}, 744.1635304},
      // The side screen: a menu bar of at least 24 points, ranges of at least 180 and 140.
      {"side screen, left", {1542, 386.8}, {-1, 0}, 270},
      {"side screen, below", {1812, 246.8}, {0, 1}, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto gaze = gazeTowardPointer(c.pointer, {kLaptop, kSide});
    ASSERT_TRUE(gaze);
    EXPECT_NEAR(gaze->offset.x, c.offset.x, 1e-9);
    EXPECT_NEAR(gaze->offset.y, c.offset.y, 1e-9);
    EXPECT_NEAR(gaze->distance, c.distance, 1e-6);
  }
}

TEST(OrbyGaze, hasNoTargetForAPointerOffEveryScreen) {
  EXPECT_FALSE(gazeTowardPointer({-5, 100}, {kLaptop, kSide}));
  EXPECT_FALSE(gazeTowardPointer({1512 + 600, 100}, {kLaptop, kSide}));  // right edge is outside
  EXPECT_FALSE(gazeTowardPointer({756, 500}, {}));
}

TEST(OrbyGaze, driftsBackTowardTheCentreWithinItsBounds) {
  struct Case {
    Point from;
    double u, v;
    Point to;
  };
  const Case cases[] = {
      {{0, 0}, 0.18, 0.14, {0.18, 0.14}},
      {{0.4, 0.5}, -0.1, 0.0, {0.08, 0.15}},
      {{1, -1}, 0.18, -0.10, {0.58, -0.24}},  // clamped on both axes
      {{-1, 1}, -0.18, 0.14, {-0.58, 0.44}},
  };
  for (const Case& c : cases) {
    const Point drifted = driftedGaze(c.from, c.u, c.v);
    EXPECT_NEAR(drifted.x, c.to.x, 1e-12);
    EXPECT_NEAR(drifted.y, c.to.y, 1e-12);
  }
}

}  // namespace
}  // namespace brimlet
