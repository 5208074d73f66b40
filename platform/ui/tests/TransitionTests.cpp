/*
 * Checks how conditional views arrive and leave, above all when a change is reversed before its
 * animation ends. Tests flip a published flag, inside withAnimation or plainly, run the loop so
 * that the change is evaluated, then advance virtual time by an exact amount. While a view is in
 * the tree its animated state is read through find(); once it is leaving, only the display list
 * still shows it, so the checks read the drawing items instead.
 */
#include <gtest/gtest.h>

#include "runloop/RunLoop.h"
#include "ui/HostingView.h"

namespace platform::ui {
namespace {

struct Model : ObservableObject {
  Published<bool> shown{*this, false};
};

// The bar and the dot are both white and together fill the 40 x 20 host. Without a transition the
// dot keeps the default one.
struct DotView {
  const Model& model;
  std::optional<Transition> transition;
  View body() const {
    View dot = Circle().fill(Color::white()).frame(10, 10).named("dot");
    if (transition) dot = dot.transition(*transition);
    return VStack(0.0, {Rectangle().fill(Color::white()).frame(40, 10), If(model.shown(), dot)});
  }
};

// The dot's opacity as drawn: the view's while it is in the tree, its departing layer's after.
double drawnOpacity(const HostingView& host) {
  if (const auto dot = host.find("dot"); dot.exists) return dot.opacity;
  int fills = 0;
  for (const auto& item : host.displayList()) {
    // The opaque bar needs no layer, so the first layer found is taken to be the departing dot's.
    if (item.kind == DisplayItem::Kind::beginLayer) return item.opacity;
    fills += item.kind == DisplayItem::Kind::fill;
  }
  return fills > 1 ? 1 : 0;  // more than the bar: drawn whole
}

// One change of the flag; without an animation it is written plainly. The wait is in seconds, and
// 0 looks at the moment just after the change.
struct Step {
  bool shown;
  std::optional<Animation> animation;
  double wait;
};

struct FadeCase {
  const char* what;
  bool initiallyShown;
  std::vector<Step> steps;
  double expected;
};

TEST(Transitions, viewsComeAndGoWithAFadeThatTurnsBackFromWhatIsOnScreen) {
  const Animation linear = Animation::linear(1);
  // A reversal starts from the opacity on screen and takes its own full second for the distance
  // left. Fading out for 0.3 leaves 0.7; half a second back in covers half of the remaining 0.3,
  // giving 0.85. Likewise 0.4 on its way out for half a second gives 0.2.
  const FadeCase cases[] = {
      {"an animated insertion fades in", false, {{true, linear, 0.25}}, 0.25},
      {"an animated removal fades out", true, {{false, linear, 0.25}}, 0.75},
      {"a plain insertion appears whole", false, {{true, std::nullopt, 0}}, 1},
      {"a plain removal goes at once", true, {{false, std::nullopt, 0}}, 0},
      {"a removal finishes", true, {{false, linear, 1.1}}, 0},
      {"re-inserted while fading out, it fades back in from where it is",
       true,
       {{false, linear, 0.3}, {true, linear, 0}},
       0.7},
      {"and goes on from there", true, {{false, linear, 0.3}, {true, linear, 0.5}}, 0.85},
      {"removed while fading in, it fades out from where it is",
       false,
       {{true, linear, 0.4}, {false, linear, 0}},
       0.4},
      {"and goes on from there", false, {{true, linear, 0.4}, {false, linear, 0.5}}, 0.2},
      {"a plain re-insertion ends the fade",
       true,
       {{false, linear, 0.3}, {true, std::nullopt, 0}},
       1},
  };
  // Both passes expect the same numbers, which pins the default transition to a plain opacity
  // fade.
  for (const bool explicitFade : {false, true}) {
    for (const auto& c : cases) {
      VirtualMainLoop main;
      Model model;
      // Set before the host exists, so the starting state is not itself a transition.
      model.shown = c.initiallyShown;
      const auto transition = explicitFade ? std::optional(Transition::opacity()) : std::nullopt;
      HostingView host(DotView{model, transition}, {40, 20});
      host.observe(model);
      for (const auto& step : c.steps) {
        if (step.animation) {
          withAnimation(*step.animation, [&] { model.shown = step.shown; });
        } else {
          model.shown = step.shown;
        }
        // The change must be evaluated before the clock moves, so that the wait counts from the
        // start of the animation.
        main.loop().runUntilIdle();
        main.loop().advanceBy(seconds(step.wait));
      }
      EXPECT_NEAR(drawnOpacity(host), c.expected, 1e-9)
          << c.what << (explicitFade ? " (explicit fade)" : " (default fade)");
    }
  }
}

struct Card {
  const Model& model;
  View body() const {
    // The clear square holds the stack at 100 x 100, so the card rests at x 10...90 against the
    // top edge.
    return ZStack(Alignment::top,
                  {Rectangle().fill(Color::clear()).frame(100, 100),
                   If(model.shown(), Rectangle()
                                         .fill(Color::white())
                                         .frame(80, 40)
                                         .named("card")
                                         .transition(Transition::scaled(0.5, UnitPoint::top)
                                                         .combined(Transition::opacity())))});
  }
};

TEST(Transitions, scaleFromAFactorAboutTheirAnchorWhileFadingAndTurnBackFromTheScaleShown) {
  VirtualMainLoop main;
  Model model;
  HostingView host(Card{model}, {100, 100});
  host.observe(model);
  withAnimation(Animation::linear(1), [&] { model.shown = true; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(0.5));
  const auto card = host.find("card");
  // Half way from 0.5 to 1 the scale is 0.75, and the frame found includes it: 60 wide, still
  // centred on x 50.
  EXPECT_NEAR(card.frame.size.width, 80 * 0.75, 1e-9);
  EXPECT_NEAR(card.frame.origin.y, 0, 1e-9);  // anchored at the top centre
  EXPECT_NEAR(card.frame.midX(), 50, 1e-9);
  EXPECT_NEAR(card.opacity, 0.5, 1e-9);
  withAnimation(Animation::linear(1), [&] { model.shown = false; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(0.5));
  // Half way from a 0.75 scale to 0.5: the departing card is drawn 80 x 0.625 wide.
  const auto items = host.displayList();
  const auto fill = std::find_if(items.begin(), items.end(), [](const DisplayItem& i) {
    return i.kind == DisplayItem::Kind::fill && i.paint == Paint(Color::white());
  });
  ASSERT_NE(fill, items.end());
  // Replays the drawing state up to the card's fill to learn the transform in force there. A push
  // saves the current transform, a pop restores it, and a new transform is applied before those
  // already around it. Pops must be matched by earlier pushes, as back() needs a non-empty vector.
  std::vector<AffineTransform> saved;
  AffineTransform drawn;
  for (auto it = items.begin(); it != fill; ++it) {
    if (it->kind == DisplayItem::Kind::pushState) saved.push_back(drawn);
    if (it->kind == DisplayItem::Kind::popState) drawn = saved.back(), saved.pop_back();
    if (it->kind == DisplayItem::Kind::transform) drawn = it->transform.concatenating(drawn);
  }
  EXPECT_NEAR(drawn.applyToBounds(fill->path.boundingRect()).width(), 80 * 0.625, 1e-9);
  withAnimation(Animation::linear(1), [&] { model.shown = true; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(1.5));
  // After 1.5 seconds the one-second animation is over, so the frame must be exact, with no trace
  // of the two reversals.
  EXPECT_EQ(host.find("card").frame, Rect(10, 0, 80, 40));
}

}  // namespace
}  // namespace platform::ui
