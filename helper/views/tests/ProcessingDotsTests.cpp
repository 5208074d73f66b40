/*
 * Checks three pulsing dots against the animation curve, sampled apart from the view. The fixture
 * hosts the view on a virtual clock, and the timed tests move to chosen moments and compare drawn
 * size and opacity with the curve. They first run the loop until idle, since the pulse starts with
 * the appearance.
 */
#include <gtest/gtest.h>

#include "runloop/RunLoop.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "views/ProcessingDotsView.h"

namespace brimlet {
namespace {

using platform::Color;
using platform::seconds;
using platform::ui::HostingView;

// Where one dot's pulse stands `t` seconds after the view came on screen.
double pulse(double t, int index) {
  const auto curve = platform::Animation::easeInOut(0.75).repeatForever(true).delayed(index * 0.15);
  return platform::ui::sampleAnimation(curve, t, 0, 1).value;
}

class ProcessingDots : public ::testing::Test {
 protected:
  // Takes a point on the loop's clock, not a step, so the times within a test must rise.
  void advanceTo(double t) { main.loop().advanceBy(seconds(t) - main.loop().now()); }
  std::vector<platform::ui::ViewInfo> dots() const { return host.findAll("PulseModifier"); }

  platform::VirtualMainLoop main;
  HostingView host{ProcessingDotsView{Color::white(0.8)}, {40, 20}};
};

TEST_F(ProcessingDots, rowOfThreeThreePointDotsThreeApart) {
  // Three dots of 3 and two gaps of 3 make 15, and neighbours start 3 + 3 = 6 apart.
  EXPECT_DOUBLE_EQ(host.find("ProcessingDotsView").frame.size.width, 15);
  const auto all = dots();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_DOUBLE_EQ(all[1].frame.origin.x - all[0].frame.origin.x, 6);
  EXPECT_NEAR(std::get<Color>(*all[0].paint).opacity, 0.72, 1e-12);
}

TEST_F(ProcessingDots, pulseBetweenTheirExtremesQuarterOfASecondApartOfEachOther) {
  main.loop().runUntilIdle();  // the appearance starts the pulse
  for (double t : {0.0, 0.2, 0.45, 0.75, 0.9, 1.05, 1.6, 3.0}) {
    advanceTo(t);
    const auto all = dots();
    ASSERT_EQ(all.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const double p = pulse(t, i);
      // With p between 0 and 1 the width runs from 2.25 * 0.75 = 1.6875 to 2.25 * 1.2 = 2.7, and
      // the opacity from 0.1225 to 0.35.
      const double size = 3 * 0.75 * (0.75 + 0.45 * p);
      const double opacity = 0.35 * (0.35 + 0.65 * p);
      EXPECT_NEAR(all[static_cast<std::size_t>(i)].drawingFrame->size.width, size, 1e-9)
          << t << " dot " << i;
      EXPECT_NEAR(all[static_cast<std::size_t>(i)].drawingOpacity, opacity, 1e-9)
          << t << " dot " << i;
    }
  }
}

TEST_F(ProcessingDots, reachTheirLargestAndSmallestSizeAndOpacity) {
  main.loop().runUntilIdle();
  advanceTo(0.75);
  EXPECT_NEAR(dots()[0].drawingFrame->size.width, 2.7, 1e-9);
  EXPECT_NEAR(dots()[0].drawingOpacity, 0.35, 1e-9);
  EXPECT_NEAR(dots()[2].drawingFrame->size.width, 3 * 0.75 * (0.75 + 0.45 * pulse(0.75, 2)), 1e-9);
  advanceTo(1.5);
  EXPECT_NEAR(dots()[0].drawingFrame->size.width, 1.6875, 1e-9);
  EXPECT_NEAR(dots()[0].drawingOpacity, 0.1225, 1e-9);
  // The third dot starts 2 * 0.15 = 0.3 late, so its first swing out and back, 1.5 long, ends at
  // 1.8.
  advanceTo(1.8);
  EXPECT_NEAR(dots()[2].drawingFrame->size.width, 1.6875, 1e-9);
  EXPECT_TRUE(host.isAnimating());
}

}  // namespace
}  // namespace brimlet
