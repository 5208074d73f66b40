/*
 * Checks the order in which transforms combine, that an inverse undoes its map, and how a singular
 * map behaves.
 */
#include "graphics/AffineTransform.h"

#include <gtest/gtest.h>

#include <numbers>

namespace platform {
namespace {

TEST(AffineTransform, concatenatingAppliesTheReceiverFirst) {
  const auto scaleThenMove =
      AffineTransform::scale(2, 3).concatenating(AffineTransform::translation(10, 20));
  // (1, 1) scales to (2, 3), then moves to (12, 23); the other order goes through (11, 21) to (22,
  // 63).
  EXPECT_EQ(scaleThenMove.apply({1, 1}), (Point{12, 23}));
  const auto moveThenScale =
      AffineTransform::translation(10, 20).concatenating(AffineTransform::scale(2, 3));
  EXPECT_EQ(moveThenScale.apply({1, 1}), (Point{22, 63}));
}

TEST(AffineTransform, invertedUndoesARotationAboutAPoint) {
  // Moves the centre (5, 5) to the origin, turns a quarter and moves back: (10, 5) goes through
  // (5, 0) and (0, 5) to (5, 10).
  const auto aboutCentre = AffineTransform::translation(-5, -5)
                               .concatenating(AffineTransform::rotation(std::numbers::pi / 2))
                               .concatenating(AffineTransform::translation(5, 5));
  const Point p = aboutCentre.apply({10, 5});
  EXPECT_NEAR(p.x, 5, 1e-12);
  EXPECT_NEAR(p.y, 10, 1e-12);
  const Point back = aboutCentre.inverted().apply(p);
  EXPECT_NEAR(back.x, 10, 1e-12);
  EXPECT_NEAR(back.y, 5, 1e-12);
}

TEST(AffineTransform, singularMapInvertsToIdentityAndBoundsCollapse) {
  const auto flat = AffineTransform::scale(0, 1);
  EXPECT_FALSE(flat.isInvertible());
  EXPECT_EQ(flat.inverted(), AffineTransform::identity());
  // x collapses to 0, while y still spans 3 to 8.
  EXPECT_EQ(flat.applyToBounds(Rect(2, 3, 4, 5)), Rect(0, 3, 0, 5));
}

}  // namespace
}  // namespace platform
