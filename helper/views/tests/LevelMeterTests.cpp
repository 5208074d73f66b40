/*
 * Lays out two bar meters and checks the size, opacity and movement of their bars against formulas
 * written out here. The first tests give each meter fixed levels and compare the bar heights with
 * literals. The parameterized test runs both meters through one body: a RippleCase supplies the
 * view, its height formula, its spring and its stagger, and RippleHost feeds the view from an
 * observed Levels. Time comes from a VirtualMainLoop, created before the host in each test, so the
 * animation is sampled at exact instants.
 */
#include <gtest/gtest.h>

#include <functional>

#include "observation/Published.h"
#include "runloop/RunLoop.h"
#include "testing/CaseNames.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "views/InlineVoiceMeterView.h"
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
  // Seven bars of 2.5 and six gaps of 2.5 make 17.5 + 15 = 32.5; the row is as high as its tallest
  // bar.
  EXPECT_DOUBLE_EQ(meter.frame.size.width, 32.5);
  EXPECT_DOUBLE_EQ(meter.frame.size.height, 31);
  const std::vector<double> expected{5, 18, 6.82, 5, 11.5, 31, 6.04};
  const auto heights = barHeights(host);
  ASSERT_EQ(heights.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(heights[i], expected[i], 1e-9) << i;
  for (const auto& bar : host.findAll("Capsule")) {
    EXPECT_DOUBLE_EQ(bar.frame.size.width, 2.5);
    // The bars draw at nine tenths of the given colour's opacity: 0.8 * 0.9 = 0.72.
    EXPECT_NEAR(std::get<Color>(*bar.paint).opacity, 0.72, 1e-12);
  }
}

TEST(WaveformView, anEmptyHistoryIsAnEmptyRow) {
  platform::VirtualMainLoop main;
  HostingView host(WaveformView{{}, Color::white()}, {100, 40});
  EXPECT_EQ(host.find("WaveformView").frame.size.width, 0);
  EXPECT_TRUE(host.displayList().empty());
}

TEST(InlineVoiceMeterView, barsAre2PointsWideAndMax4Or9TimesTheLevelPlus4High) {
  platform::VirtualMainLoop main;
  HostingView host(InlineVoiceMeterView{{0.08, 0.12, 0.5, 1.0, 1.0}, Color::white()}, {40, 20});
  const std::vector<double> expected{4.72, 5.08, 8.5, 13, 13};
  const auto heights = barHeights(host);
  ASSERT_EQ(heights.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(heights[i], expected[i], 1e-9) << i;
  EXPECT_DOUBLE_EQ(host.find("InlineVoiceMeterView").frame.size.width, 5 * 2 + 4 * 2);
  EXPECT_DOUBLE_EQ(host.findAll("Capsule")[0].frame.size.width, 2);
  // Below the floor the bar keeps its 4-point minimum.
  HostingView low(InlineVoiceMeterView{{0, -1}, Color::white()}, {40, 20});
  EXPECT_EQ(barHeights(low), (std::vector<double>{4, 4}));
}

// A meter of either kind, fed from the model, with the ripple it is expected to make.
struct RippleCase {
  const char* name;
  std::size_t bars;
  double restingLevel;
  std::function<View(std::vector<double>)> meter;
  std::function<double(double)> barHeight;
  platform::Animation spring;
  double stagger;
};

void PrintTo(const RippleCase& c, std::ostream* os) {
  *os << c.name;
}

struct RippleHost {
  // Held by reference, so each evaluation of body() reads the current history; both objects must
  // outlive the host.
  const Levels& levels;
  const RippleCase& meter;
  View body() const { return meter.meter(levels.history()); }
};

class MeterRipple : public ::testing::TestWithParam<RippleCase> {};

TEST_P(MeterRipple, aNewSetOfLevelsRipplesFromTheOldestBarOnTheBarSpring) {
  const auto& c = GetParam();
  platform::VirtualMainLoop main;
  Levels levels;
  // Set before the host is built, so the resting heights are the starting point and not a change
  // that animates.
  levels.history = std::vector<double>(c.bars, c.restingLevel);
  HostingView host(RippleHost{levels, c}, {100, 40});
  host.observe(levels);
  levels.history = std::vector<double>(c.bars, 1.0);
  main.loop().runUntilIdle();
  const double from = c.barHeight(c.restingLevel), to = c.barHeight(1.0);
  // Bar i starts i staggers after the change and stands at its resting height until then. With a
  // stagger of 0.01, at 0.035 s bar 3 is 0.005 s into its spring and bar 4 has not moved.
  auto expectedHeight = [&](double t, std::size_t index) {
    const double local = t - static_cast<double>(index) * c.stagger;
    return local <= 0 ? from : platform::ui::sampleAnimation(c.spring, local, from, to).value;
  };
  for (double t : {0.005, 0.035, 0.08}) {
    // advanceBy takes a step, while t counts from the change, made with the clock still at 0;
    // subtracting now() leaves the distance to the next sample.
    main.loop().advanceBy(platform::seconds(t - platform::toSeconds(main.loop().now())));
    const auto heights = barHeights(host);
    ASSERT_EQ(heights.size(), c.bars);
    for (std::size_t i = 0; i < c.bars; ++i)
      EXPECT_NEAR(heights[i], expectedHeight(t, i), 1e-4) << t << " bar " << i;
  }
  main.loop().advanceBy(platform::seconds(2));
  EXPECT_FALSE(host.isAnimating());
}

INSTANTIATE_TEST_SUITE_P(
    , MeterRipple,
    ::testing::Values(RippleCase{"waveform", 7, 0.14,
                                 [](std::vector<double> v) {
                                   return View(WaveformView{v, Color::white(0.8)});
                                 },
                                 [](double v) { return std::max(5.0, 13 * v + 5); },
                                 platform::Animation::spring(0.24, 0.72), 0.01},
                      RippleCase{"voiceMeter", 5, 0.12,
                                 [](std::vector<double> v) {
                                   return View(InlineVoiceMeterView{v, Color::white(0.8)});
                                 },
                                 [](double v) { return std::max(4.0, 9 * v + 4); },
                                 platform::Animation::spring(0.22, 0.76), 0.012}),
    platform::testcases::namedBy(&RippleCase::name));

}  // namespace
}  // namespace brimlet
