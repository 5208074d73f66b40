/*
 * Runs animations on a virtual clock and compares what they yield with closed forms and worked
 * values. The curve tests call sampleAnimation on its own; the others build a HostingView and read
 * back frames, paths, paints, dumps or counters. A typical host test has the host observe a model,
 * stores a value inside or outside withAnimation, runs the loop until idle so that the change is
 * taken up at time zero, then advances the clock by a chosen step. That order matters: reading
 * before the idle run would show the old tree, and the elapsed time counts from the turn in which
 * the store was taken up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "runloop/RunLoop.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"

namespace platform::ui {
namespace {

// With a damping fraction of 1 the step response is 1 − e^(−wt)(1 + wt), where w = 2π/response.
// For a response of 0.5, w is about 12.566, so at t = 0.1 the value is about 0.358.
TEST(AnimationCurve, criticallyDampedSpringFollowsTheUnitMassSolution) {
  const Animation spring = Animation::spring(0.5, 1.0);
  const double w = 2 * std::numbers::pi / 0.5;
  for (double t : {0.0, 0.05, 0.1, 0.2}) {
    const double expected = 1 - std::exp(-w * t) * (1 + w * t);
    EXPECT_NEAR(sampleAnimation(spring, t, 0, 1).value, expected, 1e-9) << t;
  }
  // For a unit mass the stiffness is w² and the damping is 2·fraction·w, which for a fraction of 1
  // comes to 4π/response: here about 157.9 and 25.13.
  EXPECT_DOUBLE_EQ(spring.stiffness(), w * w);
  EXPECT_DOUBLE_EQ(spring.damping(), 4 * std::numbers::pi / 0.5);
}

// Reference points of the unit-mass spring's step response from 0 to 1, written out from its
// closed form x(t) = 1 − e^(−ζω₀t)(cos ω_d t + ζω₀/ω_d · sin ω_d t) (and the two-exponential
// form when overdamped), with ω₀ = 2π/response and ω_d = ω₀·sqrt(1 − ζ²).
TEST(AnimationCurve, springsFollowTheClosedFormStepResponse) {
  struct Case {
    Animation spring;
    double t;
    double expected;
  };
  // The rows with fraction 0.5 are underdamped: they pass 1 by 0.2 s, dip just below it at 0.4 s
  // and close in again. The rows with 1.5 are overdamped and creep up from below, so both forms of
  // the solution are exercised.
  const Case cases[] = {
      {Animation::spring(0.4, 0.5), 0.05, 0.229847307},
      {Animation::spring(0.4, 0.5), 0.1, 0.647327551},
      {Animation::spring(0.4, 0.5), 0.2, 1.140699674},
      {Animation::spring(0.4, 0.5), 0.3, 1.100115012},
      {Animation::spring(0.4, 0.5), 0.4, 0.989822129},
      {Animation::spring(0.4, 0.5), 0.6, 0.997782047},
      {Animation::spring(0.4, 1.5), 0.1, 0.360230307},
      {Animation::spring(0.4, 1.5), 0.3, 0.806460102},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(sampleAnimation(c.spring, c.t, 0, 1).value, c.expected, 1e-8)
        << c.spring.dampingFraction << " at " << c.t;
  }
}

TEST(AnimationCurve, aHalfDampedSpringPeaksAtItsOvershootThenSettlesExactly) {
  const Animation spring = Animation::spring(0.4, 0.5);
  // The first peak: 1 + e^(−πζ/sqrt(1 − ζ²)) at half a damped period, response/(2·sqrt(0.75)).
  const double peakTime = 0.4 / (2 * std::sqrt(1 - 0.25));
  const auto peak = sampleAnimation(spring, peakTime, 0, 1);
  EXPECT_NEAR(peak.value, 1.163034, 1e-6);
  // Zero velocity alone would also fit a trough, so the samples 10 ms to either side must both lie
  // lower.
  EXPECT_NEAR(peak.velocity, 0, 1e-9);
  EXPECT_LT(sampleAnimation(spring, peakTime - 0.01, 0, 1).value, peak.value);
  EXPECT_LT(sampleAnimation(spring, peakTime + 0.01, 0, 1).value, peak.value);
  // The same curve scaled onto another range, and started moving.
  EXPECT_NEAR(sampleAnimation(spring, peakTime, 10, 20).value, 21.63034, 1e-5);
  // The fifth argument is the starting velocity. At 5 units per second, 0.01 s adds a little under
  // 0.05 once damping is counted (about 0.046), so a margin of 0.03 shows the push without pinning
  // its exact size.
  EXPECT_GT(sampleAnimation(spring, 0.01, 0, 1, 5).value,
            sampleAnimation(spring, 0.01, 0, 1).value + 0.03);
  const auto settled = sampleAnimation(spring, settlingTime(spring), 0, 1);
  // The decaying exponential comes close to 1 without reaching it, so the exact comparison below
  // holds only if the sampler returns the target itself once the settling time is reached.
  EXPECT_TRUE(settled.finished);
  EXPECT_EQ(settled.value, 1);
}

TEST(AnimationCurve, timingCurvesDelaysAndEndlessRepeats) {
  struct Case {
    Animation animation;
    double t;
    double expected;
  };
  // A delay holds the start value: at 0.4 s of a 0.5 s delay the result is still 0, and at 1.0 s
  // the 1 s curve is half done. With autoreversal, odd legs run forward and even legs back, so a
  // 0.75 s leg reads 1 at 0.75, 0.5 at 1.125 and 0 at 1.5. Without it each cycle starts over from
  // 0, so 1.25 s reads 0.25.
  const Case cases[] = {
      {Animation::linear(1), 0.3, 0.3},
      {Animation::easeInOut(2), 1, 0.5},
      {Animation::easeInOut(1), 0.25, 0.12916},  // the (0.42, 0, 0.58, 1) curve
      {Animation::easeOut(0.12), 0.12, 1},
      {Animation::linear(1).delayed(0.5), 0.4, 0},
      {Animation::linear(1).delayed(0.5), 1.0, 0.5},
      {Animation::easeInOut(0.75).repeatForever(true), 0.75, 1},
      {Animation::easeInOut(0.75).repeatForever(true), 1.5, 0},
      {Animation::easeInOut(0.75).repeatForever(true), 1.125, 0.5},
      {Animation::linear(1).repeatForever(false), 1.25, 0.25},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(sampleAnimation(c.animation, c.t, 0, 1).value, c.expected, 1e-4) << c.t;
  }
  // At 100 s a leg has just ended, and an endless animation must still not count as finished
  // there, or its frames would stop.
  EXPECT_FALSE(sampleAnimation(Animation::linear(1).repeatForever(true), 100, 0, 1).finished);
}

TEST(AnimationCurve, timingCurvesReportTheSlopeOfTheirOwnValues) {
  const Animation curves[] = {Animation::easeInOut(2), Animation::easeIn(0.5),
                              Animation::easeOut(0.5), Animation::linear(1)};
  for (const auto& a : curves) {
    // The last fraction stays short of 1 so that the sample at t + h still lies on the curve and
    // not past its end.
    for (double f : {0.0, 0.1, 0.37, 0.5, 0.8, 0.999}) {
      const double t = f * a.duration, h = 1e-6 * a.duration;
      // One-sided at the start, where the curve has no values before it.
      const double before = f == 0 ? t : t - h;
      // The range is 0 to 10, so a velocity left in units of progress would be ten times too
      // small. The divisor is 2h inside the curve and h at the start, where the difference is
      // one-sided.
      const double numeric =
          (sampleAnimation(a, t + h, 0, 10).value - sampleAnimation(a, before, 0, 10).value) /
          (t + h - before);
      // The absolute part of the tolerance is needed where the slope is zero, as at the start of
      // easeInOut; a purely relative bound would shrink to nothing there.
      EXPECT_NEAR(sampleAnimation(a, t, 0, 10).velocity, numeric, 1e-3 * std::abs(numeric) + 1e-4)
          << static_cast<int>(a.curve) << " at " << f;
    }
  }
}

// Each Published value is given its owning object, which ties a store to the object that a host
// observes.
struct Model : ObservableObject {
  Published<bool> wide{*this, false};
  Published<bool> shown{*this, true};
};

// The model is held by reference and must outlive any host showing this view. `bound`, when set,
// adds an animation tied to the bar's width switch; the dot carries an opacity transition for its
// insertion and removal.
struct BarView {
  const Model& model;
  std::optional<Animation> bound;
  View body() const {
    View bar = Rectangle().fill(Color::white()).frame(model.wide() ? 100 : 50, 10).named("bar");
    if (bound) bar = bar.animation(bound, model.wide());
    return VStack(0.0, {bar, If(model.shown(), Circle()
                                                   .fill(Color::white())
                                                   .frame(10, 10)
                                                   .named("dot")
                                                   .transition(Transition::opacity()))});
  }
};

// Members are destroyed in reverse order of declaration, so the host goes first, while the model
// it observes and the loop are still alive. Keep `host` last.
class AnimatedHost : public ::testing::Test {
 protected:
  // Gives the width as shown at the current virtual time, so in mid-animation it lies between 50
  // and 100.
  double barWidth() const { return host->find("bar").frame.size.width; }
  // Must run before anything else touches `host`, which is null until then. It is not a SetUp
  // because some tests pass a bound animation.
  void start(std::optional<Animation> bound = std::nullopt) {
    host = std::make_unique<HostingView>(BarView{model, bound}, Size{200, 100});
    host->observe(model);
  }
  VirtualMainLoop main;
  Model model;
  std::unique_ptr<HostingView> host;
};

TEST_F(AnimatedHost, aTransactionsSpringMovesLayoutFromOldToNew) {
  start();
  withAnimation(Animation::spring(0.5, 1.0), [&] { model.wide = true; });
  main.loop().runUntilIdle();
  // The change has been taken up but no time has passed, so the bar still stands at its old width.
  EXPECT_EQ(barWidth(), 50);
  main.loop().advanceBy(seconds(0.1));
  const double w = 2 * std::numbers::pi / 0.5;
  // The unit step response scaled onto 50 to 100: about 0.358 of the way after 0.1 s, so a width
  // near 67.9.
  EXPECT_NEAR(barWidth(), 50 + 50 * (1 - std::exp(-w * 0.1) * (1 + w * 0.1)), 1e-6);
  EXPECT_NE(host->dump().find("~frame spring(0.5, 1)"), std::string::npos);
  main.loop().advanceBy(seconds(2));
  EXPECT_EQ(barWidth(), 100);
  EXPECT_FALSE(host->isAnimating());
}

TEST_F(AnimatedHost, aPlainStoreJumps) {
  start();
  model.wide = true;
  main.loop().runUntilIdle();
  EXPECT_EQ(barWidth(), 100);
  EXPECT_FALSE(host->isAnimating());
}

TEST_F(AnimatedHost, aValueBoundAnimationWinsOverTheTransaction) {
  start(Animation::linear(1));
  withAnimation(Animation::spring(0.3, 1.0), [&] { model.wide = true; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(0.5));
  // Halfway through the bound 1 s linear curve. The transaction's spring would be within a tenth
  // of a point of 100 by now, so 75 tells the two apart.
  EXPECT_NEAR(barWidth(), 75, 1e-9);
  // Without a change of its value, the binding leaves the transaction alone.
  withAnimation(Animation::linear(2), [&] { model.shown = false; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(0.5));
  // The bar's own 1 s curve has just run out. Had the second transaction taken the bar over at 75,
  // a quarter of its 2 s would have brought it only to 81.25.
  EXPECT_EQ(barWidth(), 100);
}

TEST_F(AnimatedHost, insertionFadesInAndRemovalFadesOutOnlyInAnimatedUpdates) {
  start();
  withAnimation(Animation::linear(1), [&] { model.shown = false; });
  main.loop().runUntilIdle();
  // A removed view can no longer be found as soon as the update is taken up, though it is still
  // drawn while it fades. That is why the fade is looked for in the display list.
  EXPECT_FALSE(host->find("dot").exists);
  main.loop().advanceBy(seconds(0.5));
  const auto layers = host->displayList();
  // Takes the first layer in the list. Nothing else in BarView asks for an opacity, so this is the
  // dot's; another translucent view ahead of it would break the test.
  const auto fading = std::find_if(layers.begin(), layers.end(), [](const DisplayItem& i) {
    return i.kind == DisplayItem::Kind::beginLayer;
  });
  ASSERT_NE(fading, layers.end());
  EXPECT_NEAR(fading->opacity, 0.5, 1e-9);
  main.loop().advanceBy(seconds(0.6));
  EXPECT_FALSE(host->isAnimating());
  // After 1.1 s the 1 s fade is over, and the items that drew the dot must be gone. The count
  // serves as the measure of a tree without the dot below.
  const std::size_t settledItems = host->displayList().size();
  EXPECT_LT(settledItems, layers.size());

  withAnimation(Animation::linear(1), [&] { model.shown = true; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(0.25));
  EXPECT_NEAR(host->find("dot").opacity, 0.25, 1e-9);

  // A plain store in the middle of the fade-in, at opacity 0.25, must drop the dot at once and
  // leave no fading remnant.
  model.shown = false;
  main.loop().runUntilIdle();
  EXPECT_EQ(host->displayList().size(), settledItems);
}

TEST_F(AnimatedHost, aStillTreeSchedulesNoFramesAndNoEvaluations) {
  start();
  withAnimation(Animation::spring(0.3, 0.8), [&] { model.wide = true; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(3));
  const auto frames = host->frameCount();
  const auto evaluations = host->evaluationCount();
  // Shows that the spring really produced frames; otherwise the equal counts below would prove
  // nothing.
  EXPECT_GT(frames, 10u);
  main.loop().advanceBy(seconds(10));
  EXPECT_EQ(host->frameCount(), frames);
  EXPECT_EQ(host->evaluationCount(), evaluations);
  // With no valid timer left, nothing wakes the loop for a tree at rest.
  EXPECT_EQ(main.loop().validTimerCount(), 0u);
}

TEST_F(AnimatedHost, storesInOneTurnMakeOneEvaluation) {
  start();
  const auto before = host->evaluationCount();
  model.wide = true;
  model.shown = false;
  model.wide = false;
  main.loop().runUntilIdle();
  // The stores are gathered until the loop runs, and the single evaluation sees their last values:
  // `wide` went to true and back, so the bar keeps its 50 points.
  EXPECT_EQ(host->evaluationCount(), before + 1);
  EXPECT_EQ(barWidth(), 50);
}

// A shape that can be interpolated: its animatable data is read, blended and written back before
// the path is built. Getter and setter must agree on the layout, here the radius at index 0.
struct Morph {
  double radius = 0;
  Path path(const Rect& r) const {
    Path p;
    p.addRoundedRect(r, radius, CornerStyle::circular);
    return p;
  }
  AnimatableData animatableData() const { return {radius}; }
  void setAnimatableData(const AnimatableData& d) { radius = d[0]; }
};

TEST(ShapeAnimation, animatableShapeDataMorphsBetweenValues) {
  VirtualMainLoop main;
  Model model;
  struct View_ {
    const Model& m;
    View body() const {
      return Shape(Morph{m.wide() ? 10.0 : 0.0}).fill(Color::white()).frame(40, 40).named("morph");
    }
  };
  HostingView host(View_{model}, {40, 40});
  host.observe(model);
  withAnimation(Animation::linear(1), [&] { model.wide = true; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(0.5));
  const auto path = host.find("morph").path;
  ASSERT_TRUE(path);
  // Halfway between radius 0 and 10 on a linear curve is 5. The whole path is compared, so the
  // shape must be rebuilt at the blended radius.
  Path expected;
  expected.addRoundedRect(Rect(0, 0, 40, 40), 5, CornerStyle::circular);
  EXPECT_EQ(*path, expected);
}

// A shape's paint as two colours or as a two-stop gradient from one to the other.
struct Fading {
  const Model& m;
  bool asGradient;
  View body() const {
    // The two states differ in opacity alone, so one number per colour tells how far the fade has
    // come.
    const Color from = m.wide() ? Color::white(0.8) : Color::white(0.2);
    const Color to = m.wide() ? Color::black(0.4) : Color::black(0);
    if (!asGradient) return Rectangle().fill(from).frame(40, 40).named("paint");
    return Rectangle()
        .fill(LinearGradient({from, to}, UnitPoint::leading, UnitPoint::trailing))
        .frame(40, 40)
        .named("paint");
  }
};

TEST(ShapeAnimation, colourAndTwoStopGradientPaintsFadeBetweenTheirColours) {
  for (bool asGradient : {false, true}) {
    VirtualMainLoop main;
    Model model;
    HostingView host(Fading{model, asGradient}, {40, 40});
    host.observe(model);
    withAnimation(Animation::linear(1), [&] { model.wide = true; });
    main.loop().runUntilIdle();
    main.loop().advanceBy(seconds(0.25));
    // Held by value, since `stops` below is a reference into it.
    const Paint paint = *host.find("paint").paint;
    if (asGradient) {
      const auto& stops = std::get<LinearGradient>(paint).stops;
      // A quarter of the way: 0.2 + 0.25 · 0.6 = 0.35 for the first colour and 0 + 0.25 · 0.4 =
      // 0.1 for the second.
      EXPECT_NEAR(stops[0].color.opacity, 0.35, 1e-9);
      EXPECT_NEAR(stops[1].color.opacity, 0.1, 1e-9);
      EXPECT_EQ(stops[1].location, 1);
    } else {
      EXPECT_NEAR(std::get<Color>(paint).opacity, 0.35, 1e-9);
    }
    main.loop().advanceBy(seconds(1));
    EXPECT_FALSE(host.isAnimating());
  }
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

// A view whose body is rebuilt from an interpolated value on every frame.
struct Snake {
  // Fraction of the outline that is drawn. The 40 × 10 rectangle has a perimeter of 100, so the
  // path's length reads as a percentage.
  double progress = 0;
  View body() const {
    return Rectangle().trim(0, progress).stroke(Color::white(), 2).frame(40, 10).named("snake");
  }
  AnimatableData animatableData() const { return {progress}; }
  void setAnimatableData(const AnimatableData& d) { progress = d[0]; }
};

// Hands Snake a new target when the model changes; the values in between come through Snake's
// animatable data, not through this body.
struct SnakeHost {
  const Model& model;
  View body() const { return Snake{model.wide() ? 1.0 : 0.0}; }
};

TEST(AnimatableViews, rebuildTheirBodyFromTheInterpolatedValueEachFrame) {
  VirtualMainLoop main;
  Model model;
  HostingView host(SnakeHost{model}, {40, 10});
  host.observe(model);
  withAnimation(Animation::easeInOut(2.5), [&] { model.wide = true; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(1.25));
  const auto path = host.find("snake").path;
  ASSERT_TRUE(path);
  // easeInOut is symmetric, so half its duration gives half its progress.
  EXPECT_NEAR(path->length(), 0.5 * 100, 1.5);  // half the 100-point outline, give or take a frame
  main.loop().advanceBy(seconds(2));
  EXPECT_NEAR(host.find("snake").path->length(), 100, 1e-6);
  EXPECT_FALSE(host.isAnimating());
}

TEST(TimelineViews, reEvaluateOnTheirScheduleWithTheTicksDate) {
  VirtualMainLoop main(1000);
  int builds = 0;
  double lastDate = 0;
  HostingView host(TimelineView(1.0,
                                [&](WallSeconds date) {
                                  ++builds;
                                  lastDate = date;
                                  return Text("t");
                                }),
                   {10, 10});
  EXPECT_EQ(builds, 1);
  main.loop().advanceBy(seconds(3.5));
  // One build at construction and one at each tick, 1001, 1002 and 1003. The date passed is that
  // of the tick, not the 1003.5 the clock has reached.
  EXPECT_EQ(builds, 4);
  EXPECT_DOUBLE_EQ(lastDate, 1003);
}

// The content closure captures `this`, so it may be called only while this Ticking object lives.
// The interval follows `wide`, which lets a test change the schedule of a running timeline.
struct Ticking {
  const Model& model;
  double* lastDate;
  View body() const {
    return TimelineView(model.wide() ? 2.0 : 1.0, [this](WallSeconds date) {
      *lastDate = date;
      return Text("t");
    });
  }
};

TEST(TimelineViews, showTheirLatestTickBetweenTicksAndRestartWhenTheIntervalChanges) {
  VirtualMainLoop main(1000);
  Model model;
  double lastDate = 0;
  HostingView host(Ticking{model, &lastDate}, {10, 10});
  host.observe(model);
  main.loop().advanceBy(seconds(1.5));
  // The body does not read `shown`, so the interval stays at 1 s and the date must remain that of
  // the last tick, 1001, although the clock is at 1001.5.
  model.shown = !model.shown();  // re-evaluates between two ticks
  main.loop().runUntilIdle();
  EXPECT_DOUBLE_EQ(lastDate, 1001);
  main.loop().advanceBy(seconds(0.25));
  model.wide = true;  // a new schedule, every 2 s from now
  main.loop().runUntilIdle();
  // The new interval starts with a build at the moment of the change, 1001.75. The next is due at
  // 1003.75, so the old schedule's ticks at 1002 and 1003 must not appear.
  EXPECT_DOUBLE_EQ(lastDate, 1001.75);
  main.loop().advanceBy(seconds(1.9));
  EXPECT_DOUBLE_EQ(lastDate, 1001.75);
  main.loop().advanceBy(seconds(0.1));
  EXPECT_DOUBLE_EQ(lastDate, 1003.75);
}

// A card with a ticking part: it counts the calls of its body and of the timeline's content.
struct AroundTicks {
  // The counters are pointers because body() is const and the counts must be readable from the
  // test. `wide` is captured by value, so a tick shows the new text only if the closure from the
  // latest body call has replaced the earlier one.
  const Model& model;
  int* bodies;
  int* builds;
  View body() const {
    ++*bodies;
    const bool wide = model.wide();
    return VStack({Text("title").named("title"), TimelineView(1.0, [this, wide](WallSeconds) {
                     ++*builds;
                     return Text(wide ? "wide" : "narrow").named("ticking");
                   })});
  }
};

TEST(TimelineViews, aTickBuildsOnlyTheTimelinesContentWhichKeepsTheLatestModel) {
  VirtualMainLoop main(1000);
  Model model;
  int bodies = 0, builds = 0;
  HostingView host(AroundTicks{model, &bodies, &builds}, {100, 40});
  host.observe(model);
  main.loop().advanceBy(seconds(3.5));
  EXPECT_EQ(builds, 4);
  EXPECT_EQ(bodies, 1) << "a tick called the body around the timeline";
  EXPECT_EQ(host.find("title").text, "title");
  model.wide = true;
  main.loop().runUntilIdle();
  EXPECT_EQ(bodies, 2);
  main.loop().advanceBy(seconds(1));
  EXPECT_EQ(bodies, 2);
  // Four builds by 1003.5, a fifth when the store re-evaluates the body, and a sixth at the 1004
  // tick, which leaves the body count at 2.
  EXPECT_EQ(builds, 6);
  EXPECT_EQ(host.find("ticking").text, "wide");
  EXPECT_EQ(host.find("title").text, "title");
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

// Two independent switches, so that one loop turn can hold stores made under different
// transactions.
struct TwoBars : ObservableObject {
  Published<bool> a{*this, false};
  Published<bool> b{*this, false};
};

struct TwoBarsView {
  const TwoBars& model;
  std::optional<Animation> boundToA;
  View body() const {
    View a = Rectangle().fill(Color::white()).frame(model.a() ? 100 : 50, 10).named("a");
    // Only bar `a` can be bound; `b` follows its store's transaction in every case.
    if (boundToA) a = a.animation(boundToA, model.a());
    return VStack(0.0,
                  {a, Rectangle().fill(Color::white()).frame(model.b() ? 100 : 50, 10).named("b")});
  }
};

// The animation driving the named view's frame, from the dump; "none" when it is still.
std::string frameAnimation(const HostingView& host, const std::string& name) {
  std::istringstream dump(host.dump());
  for (std::string line; std::getline(dump, line);) {
    // The quotes keep a short name such as a from matching inside other words of the dump. The
    // first line that holds the quoted name decides the result.
    if (line.find('"' + name + '"') == std::string::npos) continue;
    const auto at = line.find("~frame ");
    // Skips the seven characters of the marker and takes the rest of the line, so the frame's
    // animation must be the last entry there.
    return at == std::string::npos ? "none" : line.substr(at + 7);
  }
  // Kept apart from "none", so that a misspelt or absent name cannot pass for a still view.
  return "missing";
}

TEST(Transactions, eachChangeAnimatesWithItsOwnStoresTransaction) {
  const Animation pulse = Animation::easeInOut(0.75).repeatForever(true);
  const Animation spring = Animation::spring(0.4, 0.8);
  // No animation means a plain store made outside withAnimation.
  struct Store {
    bool toA;
    std::optional<Animation> animation;
  };
  struct Case {
    const char* what;
    std::vector<Store> stores;  // in one turn, each setting its bar wide
    std::optional<Animation> boundToA;
    std::string a, b;  // the animations driving each bar just after
  };
  const Case cases[] = {
      {"a plain store beside a repeating one",
       {{true, std::nullopt}, {false, pulse}},
       {},
       "none",
       "easeInOut(0.75) repeatForever autoreverses"},
      {"a repeating store before a plain one",
       {{false, pulse}, {true, std::nullopt}},
       {},
       "none",
       "easeInOut(0.75) repeatForever autoreverses"},
      {"two transactions",
       {{true, spring}, {false, Animation::linear(1)}},
       {},
       "spring(0.4, 0.8)",
       "linear(1)"},
      {"one transaction",
       {{true, spring}, {false, spring}},
       {},
       "spring(0.4, 0.8)",
       "spring(0.4, 0.8)"},
      {"a value-bound animation wins over its store's",
       {{true, std::nullopt}, {false, spring}},
       Animation::linear(2),
       "linear(2)",
       "spring(0.4, 0.8)"},
  };
  for (const auto& c : cases) {
    VirtualMainLoop main;
    TwoBars model;
    HostingView host(TwoBarsView{model, c.boundToA}, {200, 40});
    host.observe(model);
    for (const auto& store : c.stores) {
      auto& member = store.toA ? model.a : model.b;
      if (store.animation) {
        withAnimation(*store.animation, [&] { member = true; });
      } else {
        member = true;
      }
    }
    main.loop().runUntilIdle();
    EXPECT_EQ(frameAnimation(host, "a"), c.a) << c.what;
    EXPECT_EQ(frameAnimation(host, "b"), c.b) << c.what;
    // A bar without an animation must already have jumped to its full width, not merely lack an
    // entry in the dump.
    if (c.a == "none") {
      EXPECT_EQ(host.find("a").size.width, 100) << c.what;
    }
    // Five seconds outlast every animation given to `a`, the longest being linear(2). Bar `b` is
    // left out of the settled checks because the repeating pulse does not end.
    main.loop().advanceBy(seconds(5));
    EXPECT_EQ(host.find("a").size.width, 100) << c.what << ", settled";
    EXPECT_EQ(frameAnimation(host, "a"), "none") << c.what << ", settled";
  }
}

// The tap handler copies the two state handles, and a set through a copy reaches the view's state.
// Its two stores fall in one turn, one animated and one plain.
struct Toggles {
  View body() const {
    auto wide = localState(false);
    auto tall = localState(false);
    return Rectangle()
        .fill(Color::white())
        .frame(wide() ? 100 : 50, tall() ? 20 : 10)
        .named("bar")
        .onTap([wide, tall] {
          withAnimation(Animation::linear(1), [&] { wide.set(true); });
          tall.set(true);
        });
  }
};

TEST(Transactions, viewStateStoresKeepTheirOwnTransactionsToo) {
  VirtualMainLoop main;
  HostingView host(Toggles{}, {100, 20});
  host.click({50, 10});
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(0.5));
  const auto bar = host.find("bar");
  // Width and height belong to the same frame yet move apart: the width is halfway from 50 to 100,
  // while the height is already at its target.
  EXPECT_NEAR(bar.frame.size.width, 75, 1e-9);
  EXPECT_EQ(bar.frame.size.height, 20);  // the plain store jumped
}

}  // namespace
}  // namespace platform::ui
