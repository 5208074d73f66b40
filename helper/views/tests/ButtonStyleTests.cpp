/*
 * Presses a real button under each of three styles on a virtual clock and compares what is drawn
 * with the spring curve computed by sampleAnimation. Each case carries a style and its expected
 * pressed scale, opacity and spring. The one test body holds the pointer down, samples mid-flight
 * and at rest, then releases and checks the action and the return to full size.
 */
#include <gtest/gtest.h>

#include "runloop/RunLoop.h"
#include "testing/CaseNames.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "views/PressableBadgeButtonStyle.h"
#include "views/QuickActionButtonStyle.h"
#include "views/TransportButtonStyle.h"

namespace brimlet {
namespace {

using namespace platform::ui;

// A button style's press feedback: the pressed scale and opacity and the spring between.
struct PressFeedback {
  const char* name;
  ButtonStyle style;
  double pressedScale;
  double pressedOpacity;
  platform::Animation spring;
};

void PrintTo(const PressFeedback& c, std::ostream* os) {
  *os << c.name;
}

class ButtonStyles : public ::testing::TestWithParam<PressFeedback> {};

TEST_P(ButtonStyles, shrinkAndFadeTheLabelWhilePressedOnTheirSpringAndFireOnRelease) {
  const auto& c = GetParam();
  platform::VirtualMainLoop main;
  int presses = 0;
  // The label is 18 points wide, so its drawn width divided by 18 is the scale in effect.
  HostingView host(Button([&] { ++presses; },
                          Circle().fill(platform::Color::white(0.08)).frame(18, 18).named("badge"))
                       .buttonStyle(c.style),
                   {18, 18});
  host.pointerDown({9, 9});
  // The press has to be evaluated before the clock moves, so that the spring starts at the moment
  // from which 0.05 s is counted.
  main.loop().runUntilIdle();
  main.loop().advanceBy(platform::seconds(0.05));
  const double step = sampleAnimation(c.spring, 0.05, 0, 1).value;
  // A step of 0 gives the full 18 points and a step of 1 the pressed size, 18 * 0.88 = 15.84 for
  // PressableBadge.
  EXPECT_NEAR(host.find("badge").drawingFrame->size.width, 18 * (1 + (c.pressedScale - 1) * step),
              1e-9);
  EXPECT_NEAR(host.find("badge").drawingOpacity, 1 + (c.pressedOpacity - 1) * step, 1e-9);
  main.loop().advanceBy(platform::seconds(1));
  EXPECT_NEAR(host.find("badge").drawingFrame->size.width, 18 * c.pressedScale, 1e-9);
  EXPECT_NEAR(host.find("badge").drawingOpacity, c.pressedOpacity, 1e-9);
  // Holding for over a second must not fire the action; the release does, before the clock moves
  // again.
  EXPECT_EQ(presses, 0);
  host.pointerUp({9, 9});
  EXPECT_EQ(presses, 1);
  main.loop().advanceBy(platform::seconds(1));
  EXPECT_DOUBLE_EQ(host.find("badge").drawingFrame->size.width, 18);
  EXPECT_DOUBLE_EQ(host.find("badge").drawingOpacity, 1);
}

INSTANTIATE_TEST_SUITE_P(
    , ButtonStyles,
    ::testing::Values(PressFeedback{"PressableBadge", PressableBadgeButtonStyle{}, 0.88, 1,
                                    platform::Animation::spring(0.18, 0.72)},
                      PressFeedback{"QuickAction", QuickActionButtonStyle{}, 0.92, 0.6,
                                    platform::Animation::spring(0.2, 0.6)},
                      PressFeedback{"Transport", TransportButtonStyle{}, 0.76, 0.6,
                                    platform::Animation::spring(0.2, 0.55)}),
    platform::testcases::namedBy(&PressFeedback::name));

}  // namespace
}  // namespace brimlet
