/*
 * Hosts a badge-sized button on a virtual clock and follows one press from pointer down to pointer
 * up. The circle's drawn width tells how far the style has scaled the label, and the counter tells
 * when the action ran.
 */
#include "views/PressableBadgeButtonStyle.h"

#include <gtest/gtest.h>

#include "runloop/RunLoop.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"

namespace brimlet {
namespace {

using namespace platform::ui;

TEST(PressableBadgeButtonStyle, shrinksTheLabelWhilePressedOnItsSpringAndFiresOnRelease) {
  platform::VirtualMainLoop main;
  int presses = 0;
  HostingView host(Button([&] { ++presses; },
                          Circle().fill(platform::Color::white(0.08)).frame(18, 18).named("badge"))
                       .buttonStyle(PressableBadgeButtonStyle{}),
                   {18, 18});
  host.pointerDown({9, 9});
  main.loop().runUntilIdle();
  const auto spring = platform::Animation::spring(0.18, 0.72);
  main.loop().advanceBy(platform::seconds(0.05));
  // Mid-flight the scale is sampled from the same spring between 1 and 0.88; a second later it has
  // come to rest at 18 * 0.88 = 15.84.
  EXPECT_NEAR(host.find("badge").drawingFrame->size.width,
              18 * sampleAnimation(spring, 0.05, 1, 0.88).value, 1e-9);
  main.loop().advanceBy(platform::seconds(1));
  EXPECT_NEAR(host.find("badge").drawingFrame->size.width, 18 * 0.88, 1e-9);
  EXPECT_EQ(presses, 0);
  host.pointerUp({9, 9});
  EXPECT_EQ(presses, 1);
  main.loop().advanceBy(platform::seconds(1));
  EXPECT_DOUBLE_EQ(host.find("badge").drawingFrame->size.width, 18);
}

}  // namespace
}  // namespace brimlet
