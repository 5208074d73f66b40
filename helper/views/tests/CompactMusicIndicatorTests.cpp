/*
 * Checks the three-bar playing indicator against a scripted random source and a virtual clock, so
 * each bar's height can be predicted at any instant. The fixture scripts the draws and show()
 * hosts the view in a chosen playing state; advanceTo() then moves to an absolute time and
 * heights() reads the bars as drawn. New heights are drawn on a tick every 0.36 s, and the tests
 * count the draws to see which ticks took effect.
 */
#include "views/CompactMusicIndicator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/OverlayState.h"
#include "random/testing/ScriptedRandomSource.h"
#include "runloop/RunLoop.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "ui/testing/ReferenceImage.h"

namespace brimlet {
namespace {

using namespace platform::ui;
using platform::Animation;
using platform::Color;
using platform::seconds;

class MusicIndicator : public ::testing::Test {
 protected:
  // The first draw takes the top of the first and third ranges and the bottom of the second;
  // every later one the bottom of each.
  MusicIndicator() {
    // Scripted values are fractions of the range: 1 gives 0.9, the top of 0.35 to 0.9, and 0 its
    // bottom.
    random.script(0.35, 0.9, {1});
    random.script(0.5, 1.0, {0});
    random.script(0.25, 0.85, {1});
    random.setFallbackFraction(0);
  }
  void show(bool playing) {
    state.nowPlayingIsPlaying = playing;
    host = std::make_unique<HostingView>(
        ZStack({Rectangle().fill(Color::black()), CompactMusicIndicator{state}}),
        platform::Size{24, 16});
    host->observe(state);
    main.loop().runUntilIdle();
  }
  // Takes a time on the loop's clock, not a duration: going to 0.45 from 0.38 advances 0.07 s.
  // Times must therefore rise within a test.
  void advanceTo(double t) { main.loop().advanceBy(seconds(t) - main.loop().now()); }
  std::vector<double> heights() const {
    std::vector<double> out;
    // The drawing frame follows a running animation, so this gives heights in mid-spring.
    for (const auto& bar : host->findAll("Capsule")) out.push_back(bar.drawingFrame->size.height);
    return out;
  }

  // The source is declared before the scope that refers to it, and so outlives it.
  platform::fixtures::ScriptedRandomSource random;
  platform::ScopedRandomSource scope{random};
  platform::VirtualMainLoop main;
  OverlayState state;
  std::unique_ptr<HostingView> host;
};

TEST_F(MusicIndicator, restsDimAtTwoPointsWhilePausedAndDrawsNothingNew) {
  show(false);
  EXPECT_EQ(heights(), (std::vector<double>{2, 2, 2}));
  const auto bars = host->findAll("Capsule");
  EXPECT_DOUBLE_EQ(bars[0].frame.size.width, 2);
  EXPECT_DOUBLE_EQ(bars[1].frame.minX() - bars[0].frame.maxX(), 2);
  EXPECT_NEAR(std::get<Color>(*bars[0].paint).opacity, 0.15, 1e-12);
  EXPECT_DOUBLE_EQ(host->find("CompactMusicIndicator").frame.size.height, 12);
  // Two seconds would hold five ticks, the last at 1.8 s; none of them may draw while paused.
  advanceTo(2);
  EXPECT_TRUE(random.draws().empty());
  EXPECT_EQ(heights(), (std::vector<double>{2, 2, 2}));
}

TEST_F(MusicIndicator, whilePlayingTheBarsSpringToFreshHeightsEachTickOneAfterAnother) {
  show(true);
  // Each is the phase times the full height of 12, so 0.3 gives 3.6.
  const std::vector<double> from{3.6, 8.4, 6};  // the initial phases 0.3, 0.7 and 0.5
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(heights()[i], from[i], 1e-9) << i;
  EXPECT_NEAR(std::get<Color>(*host->findAll("Capsule")[0].paint).opacity, 0.55, 1e-12);
  advanceTo(0.36);
  ASSERT_EQ(random.draws().size(), 3u);
  EXPECT_EQ(random.draws()[0].low, 0.35);  // drawn in bar order
  EXPECT_EQ(random.draws()[1].low, 0.5);
  EXPECT_EQ(random.draws()[2].low, 0.25);
  const auto spring = Animation::spring(0.28, 0.4);
  // The scripted draws times 12: 10.8, 6 and 10.2.
  const std::vector<double> to{0.9 * 12, 0.5 * 12, 0.85 * 12};
  for (double t : {0.38, 0.45, 0.6}) {
    advanceTo(t);
    const auto now = heights();
    for (std::size_t i = 0; i < 3; ++i) {
      // Each bar starts 0.06 s after the one before. At 0.38 s the first has run for 0.02 s while
      // the others, at -0.04 and -0.1, still stand at their old heights.
      const double local = t - 0.36 - 0.06 * static_cast<double>(i);
      const double expected =
          local <= 0 ? from[i] : sampleAnimation(spring, local, from[i], to[i]).value;
      EXPECT_NEAR(now[i], expected, 1e-6) << t << " bar " << i;
    }
  }
  advanceTo(0.72);
  EXPECT_EQ(random.draws().size(), 6u);
  advanceTo(4);  // the same heights drawn again and again: the springs settle
  // From the second tick on, the fallback fraction 0 gives the bottom of each range, here 0.35 *
  // 12 = 4.2.
  EXPECT_NEAR(heights()[0], 0.35 * 12, 1e-3);
  EXPECT_NEAR(heights()[1], 0.5 * 12, 1e-3);
  EXPECT_NEAR(heights()[2], 0.25 * 12, 1e-3);
  // The rhythm goes on while the loop tracks a drag: its timer runs in the common modes.
  const auto drawn = random.draws().size();
  {
    platform::RunLoop::ModeScope tracking(main.loop(), platform::RunLoopMode::eventTracking);
    advanceTo(4.4);  // the tick at 4.32 s
  }
  EXPECT_EQ(random.draws().size(), drawn + 3);
}

TEST_F(MusicIndicator, startsMovingAtTheNextTickAfterPlaybackStarts) {
  show(false);
  advanceTo(0.4);  // past the tick at 0.36 s
  state.nowPlayingIsPlaying = true;
  main.loop().runUntilIdle();
  // This is 0.625 s, halfway through the easing and still before the tick at 0.72 s, so no spring
  // mixes in.
  advanceTo(0.4 + 0.45 / 2);  // the whole indicator eases out to the kept heights
  const double eased = sampleAnimation(Animation::easeOut(0.45), 0.45 / 2, 2, 3.6).value;
  EXPECT_NEAR(heights()[0], eased, 1e-6);
  advanceTo(0.71);
  // Starting playback draws nothing by itself and does not restart the rhythm: the tick stays due
  // at 0.72 s, not 0.36 s after the start at 0.4 s.
  EXPECT_TRUE(random.draws().empty());
  advanceTo(0.72);
  EXPECT_EQ(random.draws().size(), 3u);
}

TEST_F(MusicIndicator, drawsAsThePlayingAndPausedReferencePictures) {
  show(true);
  // Taken before the clock moves, so the bars stand at their initial phases.
  expectMatchesReference(*host, "helper/views/tests/fixtures", "music-indicator-playing");
  state.nowPlayingIsPlaying = false;
  main.loop().runUntilIdle();
  // One second outlasts the 0.45 s easing, so the paused picture shows the bars at rest.
  advanceTo(1);
  expectMatchesReference(*host, "helper/views/tests/fixtures", "music-indicator-paused");
}

}  // namespace
}  // namespace brimlet
