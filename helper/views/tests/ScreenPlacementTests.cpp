/*
 * Checks how a screen's geometry becomes a notch profile, which screen a point belongs to, and
 * where the panel goes. Screens are built by hand with y growing upward, so no real display is
 * needed.
 */
#include "views/ScreenPlacement.h"

#include <gtest/gtest.h>

namespace brimlet {
namespace {

using platform::Rect;
using platform::Screen;

Screen plainScreen(Rect frame, double menubar) {
  Screen s;
  s.frame = frame;
  // Only the height shrinks while the origin stays, which puts the menu bar at the top edge.
  s.visibleFrame = Rect(frame.minX(), frame.minY(), frame.width(), frame.height() - menubar);
  return s;
}

// The gap between the areas is 848 - 664 = 184 wide and centred on (664 + 848) / 2 = 756.
Screen notchedScreen() {
  Screen s = plainScreen(Rect(0, 0, 1512, 982), 37);
  s.safeAreaTopInset = 32;
  s.auxiliaryTopLeftArea = Rect(0, 950, 664, 32);
  s.auxiliaryTopRightArea = Rect(848, 950, 664, 32);
  return s;
}

TEST(ScreenProfile, cameraHousingGivesTheGapBetweenTheAuxiliaryAreasAndTheInset) {
  const auto p = screenProfile(notchedScreen());
  EXPECT_EQ(p.notchWidth, 184);
  EXPECT_EQ(p.notchHeight, 32);
  EXPECT_EQ(p.menubarHeight, 37);
  EXPECT_EQ(p.notchMidX, 756);
  EXPECT_TRUE(p.hasNotch);
}

TEST(ScreenProfile, screensWithoutAHousingEmulateTheNotch) {
  struct Case {
    double width;
    double menubar;
    double notchWidth;
    double notchHeight;
  };
  // The emulated width is 0.18 of the screen's, kept between 240 and 300: 1512 gives 272.16, 1000
  // would give 180 and 2560 would give 460.8. The height follows the menu bar, or is 24 when there
  // is none.
  for (const auto& c : {Case{1512, 24, 272.16, 24}, Case{1000, 24, 240, 24},
                        Case{2560, 25, 300, 25}, Case{1512, 0, 272.16, 24}}) {
    const auto p = screenProfile(plainScreen(Rect(0, 0, c.width, 900), c.menubar));
    EXPECT_NEAR(p.notchWidth, c.notchWidth, 1e-9) << c.width;
    EXPECT_EQ(p.notchHeight, c.notchHeight) << c.width;
    EXPECT_EQ(p.menubarHeight, c.menubar);
    EXPECT_FALSE(p.hasNotch);
  }
}

TEST(ScreenProfile, auxiliaryAreasWithoutAnInsetAreNoNotch) {
  Screen s = notchedScreen();
  // Without the inset the auxiliary areas are ignored, so the width is emulated and the height
  // comes from the menu bar of 37.
  s.safeAreaTopInset = 0;
  const auto p = screenProfile(s);
  EXPECT_FALSE(p.hasNotch);
  EXPECT_NEAR(p.notchWidth, 272.16, 1e-9);
  EXPECT_EQ(p.notchHeight, 37);
}

TEST(ActiveScreen, topAndLeftEdgesBelongToTheScreen) {
  const std::vector<Screen> screens{plainScreen(Rect(0, 0, 1512, 982), 24),
                                    plainScreen(Rect(1512, 0, 1920, 1080), 24)};
  EXPECT_EQ(activeScreen(screens, {1512, 1080})->frame.minX(), 1512);  // top row of the second
  EXPECT_EQ(activeScreen(screens, {0, 982})->frame.minX(), 0);
  EXPECT_FALSE(activeScreen(screens, {10, 0}).has_value());  // bottom edge is outside
  EXPECT_FALSE(activeScreen(screens, {5000, 10}).has_value());
}

TEST(PanelFrame, coversTheTopHalfAndMiddleHalfOfTheScreen) {
  // The width is 1920 / 2 = 960, starting a quarter in at 1512 + 480 = 1992; the upper half starts
  // at y = 540.
  EXPECT_EQ(panelFrame(plainScreen(Rect(1512, 0, 1920, 1080), 24)), Rect(1992, 540, 960, 540));
}

}  // namespace
}  // namespace brimlet
