/*
 * Checks the geometry, colours and animations of the eyes by reading them back from a hosted view.
 * The fixture ties one overlay state to one host on a virtual clock; a test changes the state,
 * settles the animations and then measures the drawing. Measurements undo the drawing's
 * transforms, so that sizes and pupil positions can be compared with plain numbers. Where an input
 * must have no effect, whole text dumps are compared, and the same dumps show which properties an
 * animation drives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <regex>
#include <set>
#include <string>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "views/OrbyEyesView.h"
#include "views/tests/DumpLines.h"

namespace brimlet {
namespace {

using platform::Color;
using platform::Point;
using platform::ui::HostingView;
using platform::ui::RadialGradient;
using platform::ui::ViewInfo;

// One eye as drawn: its shape's layout size, where its centre lands, its tilt, and its pupil
// and lid in the eye's own coordinates (origin at the eye's centre, before tilt and scale).
struct DrawnEye {
  std::string shape;
  double width = 0, height = 0;
  Point center;
  double tiltDegrees = 0;
  double pupilDiameter = 0;
  Point pupilCenter;
  std::optional<double> lidHeight;
  // Unlike pupilCenter, measured from the eye's top left corner, so a lid flush with the top has y
  // = 0.
  std::optional<Point> lidOrigin;
};

class OrbyEyes : public ::testing::Test {
 protected:
  // Without this the host would not follow the changes that the tests make to the state.
  OrbyEyes() { host.observe(state); }

  // Lets every animation finish.
  void settle() {
    // The pending change is handled first, so its animation starts before the clock moves. Five
    // seconds outlast the slowest animation checked here, the breath of 1.65 s.
    main.loop().runUntilIdle();
    main.loop().advanceBy(platform::seconds(5));
  }
  std::string settledDump() {
    settle();
    return host.dump();
  }

  // Collects the eyes from left to right and joins each with the pupil and lid of the same index.
  // That relies on findAll listing the left eye's parts first. Moods without lids leave both lid
  // fields empty.
  std::vector<DrawnEye> eyes() const {
    std::vector<ViewInfo> shapes;
    // The glow is an Ellipse as well, but is painted with a gradient; taking only plain colours
    // keeps it from being counted as a third eye.
    for (const char* name : {"Ellipse", "RoundedRectangle"})
      for (auto& info : host.findAll(name))
        if (info.paint && std::holds_alternative<Color>(*info.paint)) shapes.push_back(info);
    std::sort(shapes.begin(), shapes.end(),
              [](const ViewInfo& a, const ViewInfo& b) { return a.frame.minX() < b.frame.minX(); });
    const auto pupils = host.findAll("Circle");
    const auto lids = host.findAll("Rectangle");
    std::vector<DrawnEye> out;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const auto& s = shapes[i];
      DrawnEye eye;
      eye.shape = s.name;
      eye.width = s.size.width;
      eye.height = s.size.height;
      eye.center = s.transform.apply({s.size.width / 2, s.size.height / 2});
      // The image of the x axis gives the angle whatever the scale is, because a uniform scale
      // multiplies a and b alike.
      eye.tiltDegrees = std::atan2(s.transform.b, s.transform.a) * 180 / std::numbers::pi;
      const auto toEye = s.transform.inverted();
      // The inverse map removes tilt and scale and leaves a point measured from the eye's top left
      // corner; taking off half the size moves the origin to its centre.
      auto local = [&](Point p) {
        const Point q = toEye.apply(p);
        return Point{q.x - s.size.width / 2, q.y - s.size.height / 2};
      };
      if (i < pupils.size()) {
        const auto& p = pupils[i];
        eye.pupilDiameter = p.size.width;
        eye.pupilCenter = local(p.transform.apply({p.size.width / 2, p.size.height / 2}));
      }
      if (i < lids.size()) {
        eye.lidHeight = lids[i].size.height;
        const Point o = toEye.apply(lids[i].transform.apply({0, 0}));
        eye.lidOrigin = o;
      }
      out.push_back(eye);
    }
    return out;
  }

  // Empty for moods without a glow, so callers must check it or know the mood.
  std::optional<ViewInfo> glow() const {
    for (auto& info : host.findAll("Ellipse"))
      if (info.paint && std::holds_alternative<RadialGradient>(*info.paint)) return info;
    return std::nullopt;
  }

  // The drawing's outer scale, from the first eye's map (the eyes are never skewed).
  double pairScale() const {
    // A pupil shares its eye's tilt, which hypot cancels. at(0) throws if no pupil is drawn, where
    // an index would be undefined behaviour.
    const auto e = host.findAll("Circle").at(0).transform;
    return std::hypot(e.a, e.b);
  }

  // The order of declaration matters: the host shows a view that refers to the state, so it is
  // built after the state and destroyed before it.
  platform::VirtualMainLoop main;
  OverlayState state;
  HostingView host{OrbyEyesView(state), {40, 24}};
};

TEST_F(OrbyEyes, calmAtRestDrawsTwoEllipsesSevenPointsApartScaledDownAndDimmed) {
  const auto drawn = eyes();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].shape, "Ellipse");
  // The widths are 4.8 * 0.97 and 4.8 * 1.03: the left eye is slightly narrower than the right
  // one.
  EXPECT_NEAR(drawn[0].width, 4.656, 1e-12);
  EXPECT_NEAR(drawn[1].width, 4.944, 1e-12);
  for (const auto& eye : drawn) {
    EXPECT_NEAR(eye.height, 5.8, 1e-12);
    EXPECT_NEAR(eye.tiltDegrees, 0, 1e-12);
    EXPECT_NEAR(eye.pupilDiameter, 1.6, 1e-12);
    EXPECT_NEAR(eye.pupilCenter.x, 0, 1e-9);
    EXPECT_NEAR(eye.pupilCenter.y, 0, 1e-9);
    EXPECT_FALSE(eye.lidHeight);
  }
  EXPECT_FALSE(glow());
  EXPECT_NEAR(pairScale(), 0.92, 1e-12);
  // Centres 4.656 / 2 + 7 + 4.944 / 2 apart before the scale.
  EXPECT_NEAR((drawn[1].center.x - drawn[0].center.x) / 0.92, 11.8, 1e-9);
  const auto view = host.find("OrbyEyesView");
  EXPECT_NEAR(drawn[0].center.y - view.frame.midY(), 0.6, 1e-9);
  EXPECT_NEAR(host.findAll("Circle")[0].opacity, 0.85, 1e-12);
  // The layout width is 4.656 + 7 + 4.944 = 16.6; the scale of 0.92 changes the drawing but not
  // the layout.
  EXPECT_NEAR(view.frame.size.width, 16.6, 1e-12);
  // The eyes' fill, the pupils' spot and the soft white halo around each eye.
  for (const auto& eye : host.findAll("Ellipse"))
    EXPECT_EQ(paintOf(eye), described(Color::white(0.92)));
  for (const auto& pupil : host.findAll("Circle"))
    EXPECT_EQ(paintOf(pupil), described(Color::white(0.5)));
  EXPECT_TRUE(dumpLine(host, {".shadow", "rgba(1,1,1,0.12) radius 2.5 offset 0, 0"}));
}

// Every mood's eyes, from the mood table through the view's formulas, worked by hand.
TEST_F(OrbyEyes, eachMoodShapesTheEyes) {
  struct Case {
    OrbyMood mood;
    std::string shape;
    // The width is the left eye's only; the right eye's follows from it. Spacing is the gap
    // between the eyes before the pair is scaled, and tilt is the left eye's, mirrored on the
    // right.
    double leftWidth, height, spacing, tilt, pupil, pupilY;
    std::optional<double> lid;  // height of the lid over the eye
    std::optional<Color> glow;  // the glow's inner colour
  };
  // The figures are calm's times a factor. Sleepy, for example, has a width of 4.656 * 1.1 =
  // 5.1216, a height of 5.8 * 0.32 = 1.856, a spacing of 7 * 0.95 = 6.65 and a lid of 0.45 times
  // its own height, 0.8352. A changed base size therefore moves the whole column.
  const Case cases[] = {
      {OrbyMood::calm, "Ellipse", 4.656, 5.8, 7, 0, 1.6, 0, {}, {}},
      {OrbyMood::curious, "Ellipse", 4.656, 6.844, 7, 3, 1.888, 0, {}, {}},
      {OrbyMood::working, "Ellipse", 4.656, 3.596, 7, 0, 1.6, 0, {}, {}},
      {OrbyMood::happy,
       "RoundedRectangle",
       5.82,
       2.61,
       7,
       -5,
       1.6,
       0,
       {},
       Color::rgb(0.4, 1.0, 0.7, 0.25)},
      {OrbyMood::alert,
       "Ellipse",
       5.21472,
       7.83,
       7.56,
       0,
       2.0,
       0,
       {},
       Color::rgb(1.0, 0.4, 0.35, 0.25)},
      {OrbyMood::listening,
       "Ellipse",
       4.656,
       5.104,
       7,
       0,
       1.6,
       0,
       {},
       Color::rgb(0.4, 0.85, 1.0, 0.25)},
      {OrbyMood::sleepy, "Ellipse", 5.1216, 1.856, 6.65, 8, 1.12, 0.36, 0.8352, {}},
      {OrbyMood::excited,
       "RoundedRectangle",
       5.49408,
       7.424,
       8.05,
       0,
       2.08,
       0,
       {},
       Color::rgb(1.0, 0.85, 0.3, 0.25)},
      {OrbyMood::focused, "Ellipse", 4.1904, 3.19, 7, 0, 1.36, 0.18, 0.638, {}},
      {OrbyMood::shy, "Ellipse", 3.9576, 4.06, 6.16, 6, 1.28, 0.48, 0.609, {}},
      {OrbyMood::thinking, "Ellipse", 4.656, 5.22, 7, -4, 1.76, -0.72, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.mood)));
    state.orbyMood = c.mood;
    // The moods follow one another in the same host, so each must come to rest first, or the sizes
    // would be read in the middle of a spring.
    settle();
    const auto drawn = eyes();
    ASSERT_EQ(drawn.size(), 2u);
    // Dividing by 0.97 gives back the common width: 4.656 / 0.97 = 4.8, and 4.8 * 1.03 = 4.944.
    const double rightWidth = c.leftWidth / 0.97 * 1.03;
    EXPECT_NEAR(drawn[0].width, c.leftWidth, 1e-9);
    EXPECT_NEAR(drawn[1].width, rightWidth, 1e-9);
    // Tilted eyes turn about their own centres, so the gap is measured between centres.
    EXPECT_NEAR((drawn[1].center.x - drawn[0].center.x) / pairScale(),
                c.leftWidth / 2 + c.spacing + rightWidth / 2, 1e-9);
    for (std::size_t i = 0; i < 2; ++i) {
      const auto& eye = drawn[i];
      EXPECT_EQ(eye.shape, c.shape);
      EXPECT_NEAR(eye.height, c.height, 1e-9);
      EXPECT_NEAR(eye.tiltDegrees, i == 0 ? c.tilt : -c.tilt, 1e-9);
      EXPECT_NEAR(eye.pupilDiameter, c.pupil, 1e-9);
      EXPECT_NEAR(eye.pupilCenter.x, 0, 1e-9);
      EXPECT_NEAR(eye.pupilCenter.y, c.pupilY, 1e-9);
      ASSERT_EQ(eye.lidHeight.has_value(), c.lid.has_value());
      if (c.lid) {
        EXPECT_NEAR(*eye.lidHeight, *c.lid, 1e-9);
        // The lid hangs from the top of the eye, half a point wider on each side.
        EXPECT_NEAR(eye.lidOrigin->x, -0.5, 1e-9);
        EXPECT_NEAR(eye.lidOrigin->y, 0, 1e-9);
      }
    }
    const auto g = glow();
    ASSERT_EQ(g.has_value(), c.glow.has_value());
    if (g) {
      const auto& gradient = std::get<RadialGradient>(*g->paint);
      ASSERT_EQ(gradient.stops.size(), 2u);
      EXPECT_EQ(gradient.stops[0].color, *c.glow);
      EXPECT_EQ(gradient.stops[1].color, Color::clear());
      EXPECT_EQ(gradient.endRadius, 14);
      EXPECT_EQ(g->size.width, 28);
      EXPECT_EQ(g->size.height, 16);
      // The pair's opacity at rest multiplies the glow's own 0.6, which gives 0.51.
      EXPECT_NEAR(g->drawingOpacity, 0.85 * 0.6, 1e-12);
    }
  }
}

TEST_F(OrbyEyes, roundedEyesHaveCornersOfTwentyEightHundredthsOfTheirWidth) {
  state.orbyMood = OrbyMood::happy;
  settle();
  const auto shapes = host.findAll("RoundedRectangle");
  ASSERT_EQ(shapes.size(), 2u);
  // The corner's first point along the top edge is the radius (continuous corners start a
  // little earlier), so compare the outline with a shape of that radius.
  const auto expected =
      platform::ui::RoundedRectangle(0.28 * 5.82, platform::ui::CornerStyle::continuous)
          .path(platform::Rect(0, 0, 5.82, 2.61));
  EXPECT_EQ(*shapes[0].path, expected);
}

TEST_F(OrbyEyes, aGazeBeyondTheUnitSquareDrawsAsItsEdge) {
  // Taken while the state is still calm and looking straight ahead; the shifts below are measured
  // from here.
  const auto rest = eyes();
  state.orbyMood = OrbyMood::sleepy;
  state.orbyEyeOffset = Point{1, -1};
  const std::string edge = settledDump();
  const auto atEdge = eyes();
  state.orbyEyeOffset = Point{5, -3};
  EXPECT_EQ(settledDump(), edge);
  // The gaze is still (5, -3) here, so the calm figures below also show the limit at work.
  state.orbyMood = OrbyMood::calm;
  settle();
  const auto calmAtEdge = eyes();
  for (std::size_t i = 0; i < 2; ++i) {
    // The gaze moves the eyes inside the pair's scale, so dividing by 0.92 gives back the plain
    // distances.
    EXPECT_NEAR((calmAtEdge[i].center.x - rest[i].center.x) / 0.92, 4.2, 1e-9);
    EXPECT_NEAR((calmAtEdge[i].center.y - rest[i].center.y) / 0.92, -2.52, 1e-9);
    EXPECT_NEAR(calmAtEdge[i].pupilCenter.x, 0.96, 1e-9);
    EXPECT_NEAR(calmAtEdge[i].pupilCenter.y, -0.6, 1e-9);
    // The mood's own pupil offset is added to the gaze: 0.36 - 0.6 = -0.24.
    EXPECT_NEAR(atEdge[i].pupilCenter.y, 1.2 * 0.3 - 0.6, 1e-9);
  }
}

// The progress says how far the eye is open: the height is 5.8 times the progress, but never less
// than 5.8 * 0.06 = 0.348. A progress of 0 therefore draws the same as 0.06, and 0.5 gives 2.9.
TEST_F(OrbyEyes, aClosedBlinkKeepsTheEyesOpenToTheirFloor) {
  state.orbyBlinkProgress = 0.06;
  const std::string floor = settledDump();
  EXPECT_NEAR(eyes()[0].height, 0.348, 1e-12);
  state.orbyBlinkProgress = 0;
  EXPECT_EQ(settledDump(), floor);
  state.orbyBlinkProgress = 0.5;
  settle();
  EXPECT_NEAR(eyes()[1].height, 2.9, 1e-12);
}

TEST_F(OrbyEyes, theBreathGrowsLiftsAndBrightensThePair) {
  const double restY = eyes()[0].center.y;
  state.orbyBreathPhase = 1;
  settle();
  EXPECT_NEAR(pairScale(), 1.06, 1e-12);
  // The lift is not divided by the scale, unlike the gaze: it is applied outside it. The eyes'
  // centres lie at the height the pair scales about, so growing alone does not move them up or
  // down.
  EXPECT_NEAR(eyes()[0].center.y - restY, -1.1, 1e-9);
  EXPECT_NEAR(host.findAll("Circle")[0].opacity, 1.0, 1e-12);
}

TEST_F(OrbyEyes, theMicrophonePulseCountsOnlyWhileRecording) {
  state.orbyMood = OrbyMood::listening;
  const std::string still = settledDump();
  state.orbyAudioPulse = 1;
  EXPECT_EQ(settledDump(), still);

  // The pulse is still 1 from before; the change of phase alone lets it through. It adds 0.522 to
  // the height, 0.18 to the glow's 0.6 and 0.09 to the scale of 0.92.
  state.phase = OverlayPhase::recording;
  settle();
  const auto drawn = eyes();
  for (const auto& eye : drawn) EXPECT_NEAR(eye.height, 5.104 + 0.522, 1e-9);
  EXPECT_NEAR(glow()->drawingOpacity, 0.85 * 0.78, 1e-12);
  EXPECT_NEAR(pairScale(), 1.01, 1e-12);

  state.orbyAudioPulse = 0;
  settle();
  EXPECT_NEAR(eyes()[0].height, 5.104, 1e-9);
}

TEST_F(OrbyEyes, musicSwaysAndBouncesOnlyWhileSomethingPlays) {
  const std::string still = settledDump();
  state.musicSwayX = 0.3;
  state.musicBounce = 0.5;
  state.nowPlayingIsPlaying = true;  // without a now-playing item
  // Both flags are needed; each half of the condition is tried alone before the two are joined.
  EXPECT_EQ(settledDump(), still);
  state.hasNowPlaying = true;
  state.nowPlayingIsPlaying = false;  // paused
  EXPECT_EQ(settledDump(), still);

  const auto rest = eyes();
  state.nowPlayingIsPlaying = true;
  settle();
  const auto playing = eyes();
  EXPECT_NEAR(pairScale(), 0.92 + 0.015, 1e-12);
  // The bounce above 0.35 squashes the eyes by 8 % of the excess.
  EXPECT_NEAR(playing[0].height, 5.8 * (1 - 0.08 * 0.15), 1e-9);
  // The pair scales about its own centre, midway between the outer edges of the eyes.
  auto pairMidX = [](const std::vector<DrawnEye>& e, double scale) {
    return (e[0].center.x - scale * e[0].width / 2 + e[1].center.x + scale * e[1].width / 2) / 2;
  };
  // Half of the sway of 0.3 arrives as a sideways shift, and the bounce of 0.5 lifts the pair by
  // 0.35 * 0.5 = 0.175.
  EXPECT_NEAR(pairMidX(playing, 0.935) - pairMidX(rest, 0.92), 0.15, 1e-9);
  EXPECT_NEAR(playing[0].center.y - rest[0].center.y, -0.175, 1e-9);

  state.musicBounce = 0.3;  // no squash at or below 0.35
  settle();
  EXPECT_NEAR(eyes()[0].height, 5.8, 1e-9);
}

// The animated properties the dump lists right after one value changed, with their animation.
std::map<std::string, std::set<std::string>> animatedChannels(const std::string& dump) {
  std::map<std::string, std::set<std::string>> out;
  // Matches a tilde, a property and its animation up to the next tilde or the end of the line. The
  // last class leaves out a trailing space, so "~scale spring(0.3, 0.55) ~offset spring(0.3,
  // 0.55)" gives one key with two properties.
  static const std::regex property(R"(~(\w+) ([^~\n]*[^~\n ]))");
  for (std::sregex_iterator it(dump.begin(), dump.end(), property), end; it != end; ++it)
    out[(*it)[2]].insert((*it)[1]);
  return out;
}

TEST_F(OrbyEyes, eachPersonaValueDrivesItsOwnAnimation) {
  struct Case {
    std::string value;
    std::function<void(OverlayState&)> prepare;
    std::function<void(OverlayState&)> change;
    std::string animation;
    std::set<std::string> channels;
  };
  const auto none = [](OverlayState&) {};
  const auto recording = [](OverlayState& s) { s.phase = OverlayPhase::recording; };
  const auto playing = [](OverlayState& s) {
    s.hasNowPlaying = true;
    s.nowPlayingIsPlaying = true;
  };
  // The values are chosen so that each effect shows: a bounce of 0.5 is above 0.35 and so squashes
  // the frame, and sway, bounce and pulse first need playback or recording. The pulse lists no
  // opacity because a calm face has no glow.
  const Case cases[] = {
      {"breath",
       none,
       [](OverlayState& s) { s.orbyBreathPhase = 1; },
       "easeInOut(1.65)",
       {"scale", "offset", "opacity"}},
      {"gaze",
       none,
       [](OverlayState& s) {
         s.orbyEyeOffset = Point{0.5, 0.5};
       },
       "spring(0.25, 0.76)",
       {"offset"}},
      {"blink",
       none,
       [](OverlayState& s) { s.orbyBlinkProgress = 0.06; },
       "easeInOut(0.1)",
       {"frame"}},
      {"mood",
       none,
       [](OverlayState& s) { s.orbyMood = OrbyMood::sleepy; },
       "spring(0.32, 0.8)",
       {"frame", "rotation", "offset", "transition"}},  // a mood's lids fade in
      {"pulse",
       recording,
       [](OverlayState& s) { s.orbyAudioPulse = 0.5; },
       "spring(0.14, 0.7)",
       {"frame", "scale"}},
      {"sway",
       playing,
       [](OverlayState& s) { s.musicSwayX = 0.3; },
       "spring(0.38, 0.6)",
       {"offset"}},
      {"bounce",
       playing,
       [](OverlayState& s) { s.musicBounce = 0.5; },
       "spring(0.3, 0.55)",
       {"frame", "scale", "offset"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // A fresh model and view for each case, so that no earlier value is left over; they run on the
    // fixture's loop.
    OverlayState model;
    HostingView view(OrbyEyesView(model), {40, 24});
    view.observe(model);
    c.prepare(model);
    // What prepare changed must finish animating first, or its animation would be listed beside
    // the one under test.
    main.loop().runUntilIdle();
    main.loop().advanceBy(platform::seconds(5));
    c.change(model);
    // Draws the change without moving the clock, so the animations it starts are still listed in
    // the dump.
    view.updateNow();
    const auto animated = animatedChannels(view.dump());
    ASSERT_EQ(animated.size(), 1u) << view.dump();
    EXPECT_EQ(animated.begin()->first, c.animation);
    EXPECT_EQ(animated.begin()->second, c.channels) << view.dump();
  }
}

TEST_F(OrbyEyes, theBreathEasesOverOneAndSixtyFiveHundredthsSeconds) {
  state.orbyBreathPhase = 1;
  // Starts the ease at the present time, so the two steps of 0.825 s end exactly at 1.65 s.
  host.updateNow();
  main.loop().advanceBy(platform::seconds(0.825));
  // Half-way through an ease in and out is half-way between the scales.
  EXPECT_NEAR(pairScale(), 0.99, 1e-4);
  main.loop().advanceBy(platform::seconds(0.825));
  EXPECT_NEAR(pairScale(), 1.06, 1e-9);
  main.loop().advanceBy(platform::seconds(0.1));
  EXPECT_FALSE(host.isAnimating());
}

}  // namespace
}  // namespace brimlet
