/*
 * Checks the sizes that the overlay derives from a screen's width, notch and menu bar. A table
 * runs whole screens through the size methods, and the smaller tests isolate rounding, clamping,
 * the case without a notch, NaN input and equality. The sizes build on one another, so an error in
 * the body width or the eye pod spreads into the widths after it. The rounding helper those sizes
 * need is tested on its own at the end.
 */
#include "core/OverlayScreenProfile.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/OverlayRounding.h"

namespace brimlet {
namespace {

OverlayScreenProfile notched(double width, double notchWidth, double notchHeight,
                             double menubar = 32) {
  return {width, notchWidth, notchHeight, menubar, std::nullopt, true};
}
// Passes a notch width of 190 that must not influence the result: without a notch the body width
// follows from the screen width.
OverlayScreenProfile plain(double width, double menubar, double notchHeight = 32) {
  return {width, 190, notchHeight, menubar, std::nullopt, false};
}

// The numbers are positional, so their order here must match the rows below.
struct ScreenSizes {
  const char* name;
  OverlayScreenProfile profile;
  double body, compact, aliveHeight, eyePod, overlap, extension, visual, layout, offsetX, expanded;
};

// In the fallback row the body is 184 and the compact width 196, 12 more. The eye pod is 184 x
// 0.22 = 40.48, rounded to 40, and less the overlap of 9 it extends 31 to the left. That gives 196
// + 31 = 227 visual, 227 + 31 = 258 layout and an offset of -31 / 2 = -15.5.
TEST(OverlayScreenProfile, derivesEverySizeOfFiveKnownScreens) {
  const ScreenSizes rows[] = {
      {"fallback", OverlayScreenProfile::fallback, 184, 196, 32, 40, 9, 31, 227, 258, -15.5, 208},
      {"1728 notched", notched(1728, 185, 32), 185, 197, 32, 41, 9, 32, 229, 261, -16, 209},
      {"1600 wide notch", notched(1600, 250, 40, 24), 220, 232, 38, 42, 9, 33, 265, 298, -16.5,
       244},
      {"1440 no notch", plain(1440, 25), 202, 214, 25, 42, 9, 33, 247, 280, -16.5, 226},
      {"1280 no notch", plain(1280, 24), 200, 212, 24, 42, 9, 33, 245, 278, -16.5, 224},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const auto& p = r.profile;
    EXPECT_EQ(p.compactBodyWidth(), r.body);
    EXPECT_EQ(p.expandedBodyWidth(), r.body);
    EXPECT_EQ(p.compactWidth(), r.compact);
    EXPECT_EQ(p.aliveHeight(), r.aliveHeight);
    EXPECT_EQ(p.topInsetHeight(), r.aliveHeight);
    EXPECT_EQ(p.aliveEyePodWidth(), r.eyePod);
    EXPECT_EQ(p.aliveEyePodOverlap(), r.overlap);
    EXPECT_EQ(p.aliveLeadingExtension(), r.extension);
    EXPECT_EQ(p.aliveVisualWidth(), r.visual);
    EXPECT_EQ(p.aliveLayoutWidth(), r.layout);
    EXPECT_EQ(p.aliveInteractionOffsetX(), r.offsetX);
    EXPECT_EQ(p.expandedWidth(), r.expanded);
    // The open heights are fixed additions to the alive height: with 32 points, recording is 66
    // and expanded 224.
    EXPECT_EQ(p.recordingHeight(), r.aliveHeight + 34);
    EXPECT_EQ(p.processingHeight(), r.aliveHeight + 30);
    EXPECT_EQ(p.resultHeight(), r.aliveHeight + 28);
    EXPECT_EQ(p.expandedHeight(), r.aliveHeight + 192);
    EXPECT_EQ(p.expandedPanelWidth(), 300);
  }
}

TEST(OverlayScreenProfile, fallbackIsTheNotchedLaptopScreen) {
  const auto& f = OverlayScreenProfile::fallback;
  EXPECT_EQ(f, notched(1512, 184, 32, 32));
  EXPECT_FALSE(f.notchMidX.has_value());
  EXPECT_EQ(f.compactTopCornerRadius(), 6);
  EXPECT_EQ(f.compactBottomCornerRadius(), 14);
  EXPECT_EQ(f.expandedTopCornerRadius(), 12);
  EXPECT_EQ(f.expandedBottomCornerRadius(), 18);
}

TEST(OverlayScreenProfile, anExactHalfOfTheEyePodRoundsUp) {
  const auto p = notched(1512, 175, 32);  // 175 x 0.22 is 38.5
  EXPECT_EQ(p.aliveEyePodWidth(), 39);
  EXPECT_EQ(p.aliveEyePodOverlap(), 9);
  EXPECT_EQ(p.aliveLeadingExtension(), 30);
}

TEST(OverlayScreenProfile, notchSizesAreClampedToTheirBounds) {
  const auto narrow = notched(1512, 100, 10);
  // The pod follows the clamped body and then has its own bounds: 140 x 0.22 is 30.8, raised to
  // 34, and for the wide notch 220 x 0.22 is 48.4, lowered to 42.
  EXPECT_EQ(narrow.compactBodyWidth(), 140);
  EXPECT_EQ(narrow.aliveEyePodWidth(), 34);
  EXPECT_EQ(narrow.aliveEyePodOverlap(), 7);
  EXPECT_EQ(narrow.aliveHeight(), 24);
  const auto wide = notched(1512, 400, 60);
  EXPECT_EQ(wide.compactBodyWidth(), 220);
  EXPECT_EQ(wide.aliveEyePodWidth(), 42);
  EXPECT_EQ(wide.aliveEyePodOverlap(), 9);
  EXPECT_EQ(wide.aliveHeight(), 38);
  EXPECT_EQ(wide.expandedPanelWidth(), 300);
}

TEST(OverlayScreenProfile, withoutANotchTheScreenAndMenuBarDecide) {
  EXPECT_EQ(plain(1425, 24).compactBodyWidth(), 200);  // 199.5 lies below 200
  EXPECT_EQ(plain(2000, 24).compactBodyWidth(), 220);  // 280 is clamped
  EXPECT_EQ(plain(1512, 30, 10).aliveHeight(), 30);    // the notch height is ignored
  // A tall menu bar is cut to the upper bound of 38, not replaced by the notch height of 30.
  EXPECT_EQ(plain(1512, 50, 30).aliveHeight(), 38);
}

// Comparisons with NaN are false, so std::clamp would return NaN unchanged and it would spread
// through the sizes. The bounds must therefore be applied so that NaN ends at the lower one.
TEST(OverlayScreenProfile, notANumberGivesTheLowerBound) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto p = notched(1512, nan, nan);
  EXPECT_EQ(p.compactBodyWidth(), 140);
  EXPECT_EQ(p.aliveHeight(), 24);
  EXPECT_EQ(plain(nan, nan).compactBodyWidth(), 200);
}

TEST(OverlayScreenProfile, equalityComparesEveryFieldAndNaNEqualsNothing) {
  auto a = OverlayScreenProfile::fallback;
  auto b = a;
  EXPECT_EQ(a, b);
  b.notchMidX = 756;
  EXPECT_NE(a, b);  // one centre absent
  a.notchMidX = 756;
  EXPECT_EQ(a, b);
  b.hasNotch = false;
  EXPECT_NE(a, b);
  auto n = OverlayScreenProfile::fallback;
  n.menubarHeight = std::numeric_limits<double>::quiet_NaN();
  // One NaN field makes a profile unequal even to itself, so code that compares profiles to detect
  // a change will see one each time.
  EXPECT_NE(n, n);
}

// Adding 0.5 and taking the floor would fail here: 0.49999999999999994 + 0.5 rounds to 1.0 in a
// double, and 4503599627370497 + 0.5 rounds to the next even integer, 4503599627370498.
TEST(OverlayRounding, halvesGoAwayFromZero) {
  const struct {
    double in, out;
  } cases[] = {{38.5, 39},
               {-15.5, -16},
               {0.49999999999999994, 0},
               {-0.49999999999999994, 0},
               {2.4, 2},
               {-2.6, -3},
               {4503599627370497.0, 4503599627370497.0},
               {0.5, 1},
               {-0.5, -1}};
  for (const auto& c : cases) EXPECT_EQ(overlayRound(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace brimlet
