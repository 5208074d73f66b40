#include <gtest/gtest.h>

#include "observation/Published.h"
#include "runloop/RunLoop.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "views/WaveformView.h"

namespace brimlet {
namespace {

using platform::Color;
using platform::ui::HostingView;
using platform::ui::View;

struct Levels : platform::ObservableObject {
  platform::Published<std::vector<double>> history{*this, std::vector<double>(7, 0.14)};
};

std::vector<double> barHeights(const HostingView& host) {
  std::vector<double> heights;
  for (const auto& bar : host.findAll("Capsule")) heights.push_back(bar.frame.size.height);
  return heights;
}

TEST(WaveformView, barsAre2Point5WideAndGrowWithTheLevel) {
  platform::VirtualMainLoop main;
  HostingView host(WaveformView{{0, 1, 0.14, -0.5, 0.5, 2, 0.08}, Color::white(0.8)}, {100, 40});
  const auto meter = host.find("WaveformView");
  EXPECT_DOUBLE_EQ(meter.frame.size.width, 32.5);
  EXPECT_DOUBLE_EQ(meter.frame.size.height, 31);
  const std::vector<double> expected{5, 18, 6.82, 5, 11.5, 31, 6.04};
  const auto heights = barHeights(host);
  ASSERT_EQ(heights.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(heights[i], expected[i], 1e-9) << i;
  for (const auto& bar : host.findAll("Capsule")) {
    EXPECT_DOUBLE_EQ(bar.frame.size.width, 2.5);
    EXPECT_NEAR(std::get<Color>(*bar.paint).opacity, 0.72, 1e-12);
  }
}

TEST(WaveformView, anEmptyHistoryIsAnEmptyRow) {
  platform::VirtualMainLoop main;
  HostingView host(WaveformView{{}, Color::white()}, {100, 40});
  EXPECT_EQ(host.find("WaveformView").frame.size.width, 0);
  EXPECT_TRUE(host.displayList().empty());
}

struct Ripple {
  const Levels& levels;
  View body() const { return WaveformView{levels.history(), Color::white(0.8)}; }
};

TEST(WaveformView, aNewHistoryRipplesLeftToRightOnTheBarSpring) {
  platform::VirtualMainLoop main;
  Levels levels;
  HostingView host(Ripple{levels}, {100, 40});
  host.observe(levels);
  levels.history = std::vector<double>(7, 1.0);
  main.loop().runUntilIdle();
  const auto spring = platform::Animation::spring(0.24, 0.72);
  auto expectedHeight = [&](double t, int index) {
    const double local = t - index * 0.01;
    return local <= 0 ? 6.82 : platform::ui::sampleAnimation(spring, local, 6.82, 18).value;
  };
  for (double t : {0.005, 0.035, 0.08}) {
    main.loop().advanceBy(platform::seconds(t - platform::toSeconds(main.loop().now())));
    const auto heights = barHeights(host);
    ASSERT_EQ(heights.size(), 7u);
    for (int i = 0; i < 7; ++i)
      EXPECT_NEAR(heights[static_cast<std::size_t>(i)], expectedHeight(t, i), 1e-4)
          << t << " bar " << i;
  }
  main.loop().advanceBy(platform::seconds(2));
  EXPECT_FALSE(host.isAnimating());
}

}  // namespace
}  // namespace brimlet
