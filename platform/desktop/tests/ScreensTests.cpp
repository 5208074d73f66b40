/*
 * Checks how a screens.json description, written into a temporary desktop, turns into the result
 * of currentScreenConfiguration(). Each test makes its own TemporaryDesktop first, then writes a
 * description where it needs one and queries. The cases run from the default without a
 * description, through missing keys and unusual values, to the error text for descriptions of the
 * wrong shape.
 */
#include "desktop/Screens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "desktop/testing/TemporaryDesktop.h"

namespace platform {
namespace {

using fixtures::TemporaryDesktop;

// Gives the text of the std::runtime_error that a query throws for this description. An accepted
// description gives "(no fault)", which matches none of the expected messages, so a missing
// refusal shows up as a failed comparison.
std::string faultOf(const TemporaryDesktop& desktop, std::string_view description) {
  desktop.write("screens.json", description);
  try {
    currentScreenConfiguration();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no fault)";
}

TEST(Screens, withoutADescriptionOneNotchedLaptopScreenIsAttached) {
  TemporaryDesktop desktop;
  const auto config = currentScreenConfiguration();
  ASSERT_EQ(config.screens.size(), 1u);
  const auto& s = config.screens[0];
  EXPECT_EQ(s.frame, Rect(0, 0, 1512, 982));
  EXPECT_EQ(s.displayBounds, Rect(0, 0, 1512, 982));
  EXPECT_EQ(s.backingScale, 2);
  EXPECT_EQ(s.screenNumber, 1u);
  EXPECT_EQ(config.mainDisplayId, 1u);
  EXPECT_EQ(s.safeAreaTopInset, 32);
  // Stops the test here if either area is missing, because the lines below dereference both
  // optionals.
  ASSERT_TRUE(s.auxiliaryTopLeftArea && s.auxiliaryTopRightArea);
  // The gap between the two menu-bar areas is the notch: 184 wide, centred, 32 high.
  EXPECT_EQ(*s.auxiliaryTopLeftArea, Rect(0, 950, 664, 32));
  // The three widths fill the frame: 664 + 184 + 664 = 1512. Vertically 950 + 32 = 982, so both
  // areas touch the top edge.
  EXPECT_EQ(*s.auxiliaryTopRightArea, Rect(848, 950, 664, 32));
  EXPECT_EQ(s.auxiliaryTopRightArea->minX() - s.auxiliaryTopLeftArea->maxX(), 184);
}

TEST(Screens, missingKeysReadAsAPlainScreenFlippedAboutTheFirstScreensTop) {
  TemporaryDesktop desktop;
  desktop.write("screens.json", R"({"screens": [
      {"frame": [0, 0, 1440, 900], "screenNumber": 7},
      {"frame": [1440, 500, 800, 600]}]})");
  const auto config = currentScreenConfiguration();
  ASSERT_EQ(config.screens.size(), 2u);
  // The description names no main display, so the id comes from the first screen's number.
  EXPECT_EQ(config.mainDisplayId, 7u);
  const auto& side = config.screens[1];
  EXPECT_EQ(side.visibleFrame, side.frame);
  EXPECT_EQ(side.backingScale, 1);
  EXPECT_FALSE(side.screenNumber);
  EXPECT_EQ(side.safeAreaTopInset, 0);
  EXPECT_FALSE(side.auxiliaryTopLeftArea || side.auxiliaryTopRightArea);
  // Its top (1100) lies 200 above the first screen's (900).
  EXPECT_EQ(side.displayBounds, Rect(1440, -200, 800, 600));
}

TEST(Screens, describesNonFiniteScalesAndAMainDisplayNoScreenCarries) {
  TemporaryDesktop desktop;
  // JSON has no literal for NaN or infinity, so these scales are spelled as an object with a
  // "$float" key.
  desktop.write("screens.json", R"({"mainDisplayId": 99, "screens": [
      {"frame": [0, 0, 100, 100], "backingScale": {"$float": "nan"},
       "displayBounds": [0, 0, 200, 200]},
      {"frame": [100, 0, 100, 100], "backingScale": {"$float": "-inf"}}]})");
  const auto config = currentScreenConfiguration();
  EXPECT_EQ(config.mainDisplayId, 99u);
  // NaN compares unequal even to itself, so an equality check would fail here.
  EXPECT_TRUE(std::isnan(config.screens[0].backingScale));
  // Bounds that are given win over those derived from the frame; 200 by 200 differs from the
  // frame's 100 by 100 to tell the two apart.
  EXPECT_EQ(config.screens[0].displayBounds, Rect(0, 0, 200, 200));
  EXPECT_EQ(config.screens[1].backingScale, -INFINITY);
}

TEST(Screens, aNullListIsNoScreensAndEachQueryRereadsTheDescription) {
  TemporaryDesktop desktop;
  desktop.write("screens.json", R"({"screens": null})");
  EXPECT_TRUE(currentScreenConfiguration().screens.empty());
  // With no first screen to take a number from, the main display id is 0.
  EXPECT_EQ(currentScreenConfiguration().mainDisplayId, 0u);
  // Replaces the description within the same desktop; a result kept from the queries above would
  // still show no screens.
  desktop.write("screens.json", R"({"screens": [{"frame": [0, 0, 10, 10]}]})");
  EXPECT_EQ(currentScreenConfiguration().screens.size(), 1u);
}

TEST(Screens, aDescriptionOfAnotherShapeIsRefusedWithItsFault) {
  TemporaryDesktop desktop;
  // An empty object is refused although null, in the test above, passes as no screens.
  EXPECT_EQ(faultOf(desktop, R"({"screens": {}})"),
            "screens.json: \"screens\" must be an array or null");
  EXPECT_EQ(faultOf(desktop, R"({"screens": [{}]})"),
            "screens.json: screen 0: \"frame\" is required");
  EXPECT_EQ(faultOf(desktop, R"({"screens": [{"frame": [0, 0, 1]}]})"),
            "screens.json: screen 0: \"frame\" must be [x, y, width, height]");
  EXPECT_EQ(faultOf(desktop, R"({"screens": [{"frame": [0, 0, 1, 1], "screenNumber": -1}]})"),
            "screens.json: screen 0: \"screenNumber\" must be a display id (an integer from 0 to "
            "4294967295)");
  EXPECT_EQ(faultOf(desktop, R"({"screens": [{"frame": [0, 0, 1, 1], "backingScale": "2"}]})"),
            "screens.json: screen 0: \"backingScale\" must be a number");
  EXPECT_EQ(faultOf(desktop, "[1, 2]"), "screens.json: the description must be an object");
  // This message has more text before "/screens.json", so only its ending is compared.
  EXPECT_THAT(faultOf(desktop, "{\"screens\": ["),
              ::testing::EndsWith("/screens.json: not valid JSON"));
}

}  // namespace
}  // namespace platform
