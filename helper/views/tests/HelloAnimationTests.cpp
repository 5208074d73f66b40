/*
 * Checks the greeting animation from its geometry up to the view that plays it. The first tests
 * pin down the notch outline, the stretch of it visible at a given progress, and the three strokes
 * that draw the stretch. The later ones run the whole view on a virtual clock, switch its flag in
 * the overlay state, and measure the strokes in the host's display list. Lengths are compared with
 * the outline's own length, so the expected values follow from progress alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "views/GlowingSnake.h"
#include "views/HelloAnimationView.h"
#include "views/NotchOutlineShape.h"

namespace brimlet {
namespace {

using platform::Color;
using platform::Rect;
using platform::seconds;
using namespace platform::ui;

TEST(NotchOutlineShape, runsDownAlongAndUpThenClosesAlongTheTop) {
  struct Case {
    Rect rect;
    double top, bottom;
    double t, b;  // the radii drawn
  };
  // In the third case both radii are cut to 5, half the height of 10. In the last, 12 is cut to 4,
  // half the width of 8, while 2 fits and stays. The second case moves the rectangle, so points
  // must be relative to its corner, not to zero.
  const Case cases[] = {
      {Rect(0, 0, 200, 32), 6, 14, 6, 14},
      {Rect(10, 4, 200, 32), 6, 14, 6, 14},
      // Radii beyond half the height (or width) are cut to it.
      {Rect(0, 0, 40, 10), 12, 18, 5, 5},
      {Rect(0, 0, 8, 30), 12, 2, 4, 2},
  };
  using K = PathElement::Kind;
  for (const auto& c : cases) {
    const double x0 = c.rect.minX(), y0 = c.rect.minY(), x1 = c.rect.maxX(), y1 = c.rect.maxY();
    // Starts at the top left corner and goes down the left side, along the bottom and up the
    // right. Each element lists its end point and then its control points, left empty where its
    // kind uses none.
    const std::vector<PathElement> expected{
        {K::move, {x0, y0}, {}, {}},
        {K::quadCurve, {x0 + c.t, y0 + c.t}, {x0 + c.t, y0}, {}},
        {K::line, {x0 + c.t, y1 - c.b}, {}, {}},
        {K::quadCurve, {x0 + c.t + c.b, y1}, {x0 + c.t, y1}, {}},
        {K::line, {x1 - c.t - c.b, y1}, {}, {}},
        {K::quadCurve, {x1 - c.t, y1 - c.b}, {x1 - c.t, y1}, {}},
        {K::line, {x1 - c.t, y0 + c.t}, {}, {}},
        {K::quadCurve, {x1, y0}, {x1 - c.t, y0}, {}},
        {K::close, {}, {}, {}},
    };
    EXPECT_EQ((NotchOutlineShape{c.top, c.bottom}.path(c.rect).elements()), expected)
        << c.rect.size.width << " x " << c.rect.size.height;
  }
  // A 200 x 32 notch with radii 6 and 14: the bottom edge runs from x = 20 to x = 180.
  const auto notch = NotchOutlineShape{6, 14}.path(Rect(0, 0, 200, 32));
  // Element 3 ends the bottom left curve, at 6 + 14 = 20, and element 4 is the bottom edge, ending
  // at 200 - 14 - 6 = 180.
  EXPECT_EQ(notch.elements()[3].to.x, 20);
  EXPECT_EQ(notch.elements()[4].to.x, 180);
}

TEST(GlowingSnake, theTailTrailsThenCatchesTheHeadAtTheEnd) {
  struct Case {
    double progress, delay, start, end;
  };
  // The tail first trails the head by the delay, held at the start: 0.5 with delay 0.2 gives 0.3.
  // Once progress passes 1 minus the delay it is twice the progress less 1: 0.9 gives 0.8, and 1
  // gives 1, where nothing is left. That rule can go below zero, as 0.3 with delay 0.8 gives -0.4.
  const Case cases[] = {
      {0, 0.8, 0, 0},         {0.1, 0.8, 0, 0.1},  // growing from the start
      {0.3, 0.8, -0.4, 0.3},                       // the tail still before the start
      {0.75, 0.8, 0.5, 0.75}, {1, 0.8, 1, 1},      // empty
      {0.5, 0.2, 0.3, 0.5},                        // a short tail lags by the delay
      {0.9, 0.2, 0.8, 0.9},                        // and then runs twice as fast
  };
  for (const auto& c : cases) {
    const GlowingSnake snake{c.progress, c.delay, Color::white(), 2, 4, Rectangle()};
    EXPECT_NEAR(snake.visibleStretch().start, c.start, 1e-12) << c.progress << " " << c.delay;
    EXPECT_NEAR(snake.visibleStretch().end, c.end, 1e-12) << c.progress << " " << c.delay;
  }
}

// A stroke as drawn, with the blur of the layer it is drawn in.
struct DrawnStroke {
  StrokeStyle style;
  double blur = 0;
  double length = 0;
  Paint paint;
};

// Walks the display list with a stack of layer blurs, so each stroke gets the blur of its
// innermost layer. Blurs of nested layers are not added up.
std::vector<DrawnStroke> strokes(const HostingView& host) {
  std::vector<DrawnStroke> out;
  // The bottom entry stands for drawing outside any layer, so there is a value to read for strokes
  // with no layer around them.
  std::vector<double> blurs{0};
  for (const auto& item : host.displayList()) {
    switch (item.kind) {
      case DisplayItem::Kind::beginLayer:
        blurs.push_back(item.blurRadius);
        break;
      case DisplayItem::Kind::endLayer:
        blurs.pop_back();
        break;
      case DisplayItem::Kind::stroke:
        // An empty path draws nothing, so a view that is present but has no visible stretch gives
        // an empty list.
        if (!item.path.isEmpty())
          out.push_back({item.stroke, blurs.back(), item.path.length(), item.paint});
        break;
      default:
        break;
    }
  }
  return out;
}

// At progress 0.5 with delay 0.2 the stretch runs from 0.3 to 0.5 of the 300-point outline, so all
// three strokes are 60 points long. The core has half the given width, and the two glows have the
// full width with the full and half the blur radius.
TEST(GlowingSnake, drawsACoreAndTwoBlurredGlowsOfTheSameStretch) {
  platform::VirtualMainLoop main;
  HostingView host(View(GlowingSnake{0.5, 0.2, Color::white(), 3, 6, Rectangle()}).frame(100, 50),
                   {100, 50});
  const auto drawn = strokes(host);
  ASSERT_EQ(drawn.size(), 3u);
  const double widths[] = {1.5, 3, 3};
  const double blurs[] = {0, 6, 3};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(drawn[i].style.lineWidth, widths[i]);
    EXPECT_EQ(drawn[i].style.lineCap, LineCap::round);
    EXPECT_EQ(drawn[i].style.lineJoin, LineJoin::miter);
    EXPECT_EQ(drawn[i].style.miterLimit, 10);
    EXPECT_TRUE(drawn[i].style.dash.empty());
    EXPECT_EQ(drawn[i].blur, blurs[i]);
    EXPECT_NEAR(drawn[i].length, 0.2 * 300, 1e-6);  // a fifth of the rectangle's outline
  }
}

void expectNear(const Path& drawn, const Path& expected) {
  // Stops here when the counts differ, since the loop below would read past the end of the shorter
  // path.
  ASSERT_EQ(drawn.elements().size(), expected.elements().size());
  for (std::size_t i = 0; i < drawn.elements().size(); ++i) {
    const auto& a = drawn.elements()[i];
    const auto& b = expected.elements()[i];
    EXPECT_EQ(a.kind, b.kind) << i;
    for (auto [p, q] :
         {std::pair{a.to, b.to}, {a.control1, b.control1}, {a.control2, b.control2}}) {
      EXPECT_NEAR(p.x, q.x, 1e-3) << i;
      EXPECT_NEAR(p.y, q.y, 1e-3) << i;
    }
  }
}

class Hello : public ::testing::Test {
 protected:
  // The host is already built when this body runs, but the phase is set before the loop first
  // runs.
  Hello() {
    state.phase = OverlayPhase::alive;
    host.observe(state);
  }

  // Takes a time on the loop's clock. Pending changes are handled before the clock moves, so a
  // flag set just before the call takes effect at the old time and not at t.
  void advanceTo(double t) {
    main.loop().runUntilIdle();
    main.loop().advanceBy(seconds(t) - main.loop().now());
  }
  // The length of the stroke's core as drawn now.
  double drawnLength() const {
    // The core is the first of the three strokes drawn.
    const auto drawn = strokes(host);
    return drawn.empty() ? 0 : drawn[0].length;
  }
  double outlineLength() const {
    // The radii of the outline in the phase the constructor sets, at the host's size.
    return NotchOutlineShape{6, 14}.path(Rect(0, 0, 196, 32)).length();
  }

  platform::VirtualMainLoop main;
  OverlayState state;
  HostingView host{View(HelloAnimationView(state)).frame(196, 32), {196, 32}};
};

TEST_F(Hello, drawsNothingWhileItsFlagIsOff) {
  advanceTo(5);
  EXPECT_TRUE(host.displayList().empty());
  EXPECT_FALSE(host.find("GlowingSnake").exists);
  EXPECT_FALSE(host.isAnimating());
}

// Half a second of waiting and a run of 2.5 s end at 3 s. The list has times in the wait, through
// the run, at its end and after it.
TEST_F(Hello, runsAlongTheOutlineHalfASecondAfterItShowsAndIsGoneByThreeSeconds) {
  state.showHelloAnimation = true;
  const auto run = platform::Animation::easeInOut(2.5);
  // Before the run, and then through it: the stretch follows the eased progress.
  for (double t : {0.25, 0.5, 0.9, 1.5, 1.75, 2.2, 2.7, 2.95, 3.0, 3.4}) {
    advanceTo(t);
    const double p = t <= 0.5 ? 0 : sampleAnimation(run, t - 0.5, 0, 1).value;
    // The tail leaves the start once progress passes one half. At progress 0.75 it is at 0.5, so a
    // quarter of the outline shows; at 1 it has caught the head and the length is zero.
    const double start = p > 0.2 ? std::max(0.0, 2 * p - 1) : 0;
    EXPECT_NEAR(drawnLength(), (p - start) * outlineLength(), 1e-3) << t;
  }
  EXPECT_NEAR(host.find("GlowingSnake").size.width, 196, 1e-12);
  EXPECT_FALSE(host.isAnimating());
}

TEST_F(Hello, followsTheNotchOutlineOfTheCurrentPhaseInThePlatformColours) {
  state.showHelloAnimation = true;
  // Halfway through the run, 1.25 s of 2.5, where the symmetric easing gives a progress of one
  // half: the tail is still at the start, so the first half of the outline is drawn.
  advanceTo(1.75);
  const auto drawn = strokes(host);
  ASSERT_EQ(drawn.size(), 3u);
  const LinearGradient expected({{Color::systemBlue(), 0},
                                 {Color::systemPurple(), 0.2},
                                 {Color::systemPink(), 0.5},
                                 {Color::systemMint(), 0.7},
                                 {Color::systemBlue(), 1}},
                                UnitPoint::leading, UnitPoint::trailing);
  for (const auto& s : drawn) EXPECT_EQ(std::get<LinearGradient>(s.paint), expected);
  const auto shape = host.find("NotchOutlineShape");
  ASSERT_TRUE(shape.path);
  expectNear(*shape.path, NotchOutlineShape{6, 14}.path(Rect(0, 0, 196, 32)).trimmed(0, 0.5));
  EXPECT_EQ(drawn[1].style.lineWidth, 2.5);
  EXPECT_EQ(drawn[1].blur, 5);

  state.phase = OverlayPhase::expanded;
  // Evaluates the view without moving the clock, so the progress is still one half and just the
  // radii change. In the 32-point height the bottom radius of 18 is cut to 16.
  host.updateNow();
  expectNear(*host.find("NotchOutlineShape").path,
             NotchOutlineShape{12, 18}.path(Rect(0, 0, 196, 32)).trimmed(0, 0.5));
}

// The animation lies on top of a tappable rectangle of the same size, so any tap it took for
// itself would be missing from the count.
struct OverTappable {
  const OverlayState& state;
  int& taps;
  View body() const {
    return ZStack({Rectangle().fill(Color::black()).onTap([this] { ++taps; }),
                   HelloAnimationView(state)})
        .frame(196, 32);
  }
};

TEST_F(Hello, letsClicksThroughToTheViewsBelow) {
  int taps = 0;
  HostingView layered(OverTappable{state, taps}, {196, 32});
  layered.observe(state);
  state.showHelloAnimation = true;
  // Both hosts run on the same loop, so this brings the layered one to the middle of its run too.
  advanceTo(1.75);
  ASSERT_FALSE(strokes(layered).empty());
  // On the stroke's core, down the left side, and inside the body.
  layered.click({6, 16});
  layered.click({98, 16});
  EXPECT_EQ(taps, 2);
  // The view on its own must also report no hit at a point on its stroke.
  EXPECT_FALSE(host.hitTest({6, 16}));
}

// The times reach 3.5 s past the second showing, long enough for a whole wait and run. The snake
// is in the view tree throughout, but its stretch stays empty, as it is when progress is 1.
TEST_F(Hello, aSecondShowingInTheSameViewDrawsNothingVisible) {
  state.showHelloAnimation = true;
  advanceTo(3.5);
  state.showHelloAnimation = false;
  advanceTo(10);
  state.showHelloAnimation = true;
  for (double t : {10.1, 10.6, 11.5, 12.5, 13.5}) {
    advanceTo(t);
    EXPECT_TRUE(host.find("GlowingSnake").exists);
    EXPECT_EQ(drawnLength(), 0) << t;
  }
  EXPECT_FALSE(host.isAnimating());
}

// The flag goes off at 0.2 s, before the half-second wait is over. Had the second showing at 4 s
// begun a fresh run, it would be half a second into it at 5 s and a stretch would show; a length
// of zero means the progress had already reached its end.
TEST_F(Hello, aShowingCutShortStillRunsToItsEnd) {
  state.showHelloAnimation = true;
  advanceTo(0.2);
  state.showHelloAnimation = false;  // the view's task is cancelled in its sleep
  advanceTo(4);
  state.showHelloAnimation = true;
  advanceTo(5);
  EXPECT_EQ(drawnLength(), 0);
}

}  // namespace
}  // namespace brimlet
