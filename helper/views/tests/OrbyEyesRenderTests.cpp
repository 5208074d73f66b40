#include <gtest/gtest.h>

#include <string>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/testing/ReferenceImage.h"
#include "views/OrbyEyesView.h"

namespace brimlet {
namespace {

using namespace platform::ui;

// The eyes on the black of the notch, as they show in the alive island.
struct EyesOnBlack {
  const OverlayState& state;
  View body() const {
    return ZStack({Rectangle().fill(platform::Color::black()), OrbyEyesView(state)});
  }
};

TEST(OrbyEyesRender, eachMoodDrawsAsItsReferencePicture) {
  for (const OrbyMood mood : kAllOrbyMoods) {
    SCOPED_TRACE(std::string(rawValue(mood)));
    platform::VirtualMainLoop main;
    OverlayState state;
    state.orbyMood = mood;
    HostingView host(EyesOnBlack{state}, {32, 20}, 4);
    expectMatchesReference(host, "helper/views/tests/fixtures",
                           "eyes-" + std::string(rawValue(mood)));
  }
}

}  // namespace
}  // namespace brimlet
