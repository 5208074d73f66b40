// The screens the overlay sits on: the panel's screen, display changes, and the alive island's
// area that the drag detector watches.
#include <gtest/gtest.h>

#include "core/tests/AppDelegateFixture.h"
#include "runloop/NotificationCenter.h"

namespace brimlet::testing_support {
namespace {

// A notched 1512 x 982 screen first, and to its right a 1920 x 1080 screen without a notch
// and with a 25-point menu bar.
constexpr const char* kTwoScreens = R"({
  "mainDisplayId": 1,
  "screens": [
    { "frame": [0, 0, 1512, 982], "visibleFrame": [0, 0, 1512, 950], "screenNumber": 1,
      "safeAreaTopInset": 32, "auxiliaryTopLeftArea": [0, 950, 664, 32],
      "auxiliaryTopRightArea": [848, 950, 664, 32] },
    { "frame": [1512, 0, 1920, 1080], "visibleFrame": [1512, 0, 1920, 1055], "screenNumber": 2 }
  ]
})";

TEST_F(AppDelegateTest, notchRegionLiesAtTheTopCentreOfTheFirstScreen) {
  launch();
  command({.type = HelperCommandType::activate});
  // The 184-point notch gives an island 227 wide and 32 high, drawn 15.5 points left of centre.
  EXPECT_EQ(app->notchRegion(), platform::Rect(627, 950, 227, 32));
}

TEST_F(AppDelegateTest, notchRegionStaysOnTheFirstScreenAndTakesTheSizeOfThePanelsScreen) {
  desktop.write("screens.json", kTwoScreens);
  platform::setMouseLocation({2000, 1080});  // the top row of the second screen
  launch();
  command({.type = HelperCommandType::activate});
  EXPECT_EQ(app->panel().frame(), platform::Rect(1992, 540, 960, 540));
  // The second screen's emulated notch is 300 x 25: an island 265 wide and 25 high.
  EXPECT_EQ(app->notchRegion(), platform::Rect(607, 957, 265, 25));

  platform::setMouseLocation({700, 900});
  command({.type = HelperCommandType::show, .sessionId = "S"});
  EXPECT_EQ(app->panel().frame(), platform::Rect(378, 491, 756, 491));
  EXPECT_EQ(app->notchRegion(), platform::Rect(627, 950, 227, 32));
}

TEST_F(AppDelegateTest, withoutAnyScreenTheNotchRegionIsEmptyAndThePanelStaysPut) {
  desktop.write("screens.json", R"({"screens": null})");
  launch();
  command({.type = HelperCommandType::activate});
  EXPECT_EQ(app->notchRegion(), platform::Rect());
  EXPECT_EQ(app->panel().frame(), platform::Rect());
  EXPECT_EQ(app->overlayState().screenProfile(), OverlayScreenProfile::fallback);
  EXPECT_EQ(overlay(), "alive shown");
}

void displaysChanged() {
  platform::NotificationCenter::defaultCenter().post(
      {.name = platform::screenParametersDidChangeNotification, .sender = nullptr, .userInfo = {}});
}

TEST_F(AppDelegateTest, afterADisplayChangeAShownPanelMovesToTheScreenUnderThePointer) {
  launch();
  command({.type = HelperCommandType::activate});
  ASSERT_EQ(app->panel().frame(), platform::Rect(378, 491, 756, 491));
  desktop.write("screens.json", kTwoScreens);
  platform::setMouseLocation({2000, 500});
  displaysChanged();
  runPending();
  EXPECT_EQ(app->panel().frame(), platform::Rect(1992, 540, 960, 540));
  EXPECT_EQ(app->overlayState().screenProfile().screenWidth, 1920);
  EXPECT_FALSE(app->overlayState().screenProfile().hasNotch);
}

TEST_F(AppDelegateTest, afterADisplayChangeAHiddenPanelOnlyTakesTheNewProfile) {
  launch();
  command({.type = HelperCommandType::activate});
  command({.type = HelperCommandType::deactivate});
  advance(350);
  ASSERT_EQ(overlay(), "hidden");
  desktop.write("screens.json", kTwoScreens);
  platform::setMouseLocation({2000, 500});
  displaysChanged();
  runPending();
  EXPECT_EQ(app->panel().frame(), platform::Rect(378, 491, 756, 491));
  EXPECT_EQ(app->overlayState().screenProfile().screenWidth, 1920);
  // The next command that presents the panel takes it there.
  command({.type = HelperCommandType::show, .sessionId = "S"});
  EXPECT_EQ(app->panel().frame(), platform::Rect(1992, 540, 960, 540));
}

}  // namespace
}  // namespace brimlet::testing_support
