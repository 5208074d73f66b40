/*
 * Compares rendered views with stored reference pictures. One test draws the eyes in each mood,
 * and the other draws the hello at three moments of its animation. Small wrapper views supply the
 * background, and a virtual clock fixes the moment drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/testing/ReferenceImage.h"
#include "views/HelloAnimationView.h"
#include "views/NotchShape.h"
#include "views/OrbyEyesView.h"

namespace brimlet {
namespace {

using platform::Color;
using namespace platform::ui;

const std::string kFixtures = "helper/views/tests/fixtures";

// The eyes on the black of the notch, as they show in the alive island.
struct EyesOnBlack {
  // Held by reference, so the state must outlive the host; the tests declare it first.
  const OverlayState& state;
  View body() const { return ZStack({Rectangle().fill(Color::black()), OrbyEyesView(state)}); }
};

TEST(ReferencePictures, eachMoodOfTheEyes) {
  for (const OrbyMood mood : kAllOrbyMoods) {
    SCOPED_TRACE(std::string(rawValue(mood)));
    // Each mood gets its own loop, state and host, so no animation carries over from the mood
    // before.
    platform::VirtualMainLoop main;
    OverlayState state;
    state.orbyMood = mood;
    HostingView host(EyesOnBlack{state}, {32, 20}, 4);
    expectMatchesReference(host, kFixtures, "eyes-" + std::string(rawValue(mood)));
  }
}

// The hello over the alive notch body, hanging from the top of a dark menu bar.
struct HelloOverNotch {
  const OverlayState& state;
  View body() const {
    return ZStack(Alignment::top, {Rectangle().fill(Color::rgb(0.16, 0.17, 0.2)),
                                   Shape(NotchShape{6, 14})
                                       .fill(Color::black())
                                       .frame(196, 32)
                                       .overlay(HelloAnimationView(state))});
  }
};

TEST(ReferencePictures, theHelloGrowingAtItsLongestAndShrinking) {
  platform::VirtualMainLoop main;
  OverlayState state;
  state.phase = OverlayPhase::alive;
  HostingView host(HelloOverNotch{state}, {216, 44}, 2);
  host.observe(state);
  // Raised only after the host observes the state, so the hello starts as a change to a view
  // already hosted.
  state.showHelloAnimation = true;
  main.loop().runUntilIdle();
  for (auto [t, name] :
       {std::pair{1.0, "hello-growing"}, {1.75, "hello-longest"}, {2.6, "hello-shrinking"}}) {
    // The times are points on the loop's clock and must rise; the second step advances only 0.75.
    main.loop().advanceBy(platform::seconds(t) - main.loop().now());
    expectMatchesReference(host, kFixtures, name);
  }
}

}  // namespace
}  // namespace brimlet
