/*
 * Runs the window-list, display and bounds queries against a temporary desktop whose JSON files
 * describe the windows and screens. The fixture tests start from one windows.json, and a test that
 * needs another world rewrites or removes that file before it queries again. Window lists are
 * reduced to their numbers, so that one vector comparison checks both selection and order.
 */
#include "windowserver/WindowServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "desktop/testing/TemporaryDesktop.h"

namespace platform::windowserver {
namespace {

using platform::fixtures::TemporaryDesktop;

// A null list makes value() throw, which fails the test instead of passing for an empty list. An
// entry without a readable number, such as the null one, becomes -1 and so keeps its place in the
// result.
std::vector<std::int64_t> numbersOf(const std::optional<WindowInfoList>& list) {
  std::vector<std::int64_t> numbers;
  for (const auto& info : list.value()) {
    const auto* number = info.valueForKey(kCGWindowNumber);
    numbers.push_back(number ? number->int64Value().value_or(-1) : -1);
  }
  return numbers;
}

class WindowServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_.write("windows.json", R"({"windows": [
        {"kCGWindowNumber": 5, "kCGWindowLayer": 25},
        {"kCGWindowNumber": 6, "kCGWindowIsOnscreen": false},
        null,
        {"kCGWindowNumber": 7, "kCGWindowIsOnscreen": true, "kCGWindowLayer": 0},
        {"kCGWindowNumber": 8, "kCGWindowLayer": -2147483603},
        {"kCGWindowNumber": 9, "kCGWindowLayer": "low"}]})");
  }
  TemporaryDesktop desktop_;
};

TEST_F(WindowServerTest, optionsSelectOnScreenWindowsAndLeaveOutDesktopElements) {
  EXPECT_EQ(numbersOf(copyWindowInfo(kListOptionAll, kNullWindowId)),
            (std::vector<std::int64_t>{5, 6, -1, 7, 8, 9}));
  // Only 6 drops out, because its flag is explicitly false; 5, 8 and 9 have no flag and the null
  // entry has no keys, yet they stay.
  EXPECT_EQ(numbersOf(copyWindowInfo(kListOptionOnScreenOnly, kNullWindowId)),
            (std::vector<std::int64_t>{5, -1, 7, 8, 9}));
  // The added flag removes 8 alone, whose layer is far below zero. 9 stays although its layer is a
  // string, and so does the null entry.
  EXPECT_EQ(numbersOf(copyWindowInfo(kListOptionOnScreenOnly | kListExcludeDesktopElements,
                                     kNullWindowId)),
            (std::vector<std::int64_t>{5, -1, 7, 9}));
}

TEST_F(WindowServerTest, includingWindowListsThatOneWindowWhereverItIs) {
  EXPECT_EQ(numbersOf(copyWindowInfo(kListOptionIncludingWindow, 6)),
            (std::vector<std::int64_t>{6}));
  // No entry has number 4, which gives a list that is present but empty, not a null one.
  EXPECT_TRUE(copyWindowInfo(kListOptionIncludingWindow, 4)->empty());
}

TEST_F(WindowServerTest, eachQueryRereadsTheWorldWhichMayHandOutANullList) {
  desktop_.write("windows.json", R"({"windows": null})");
  // An explicit null in the file gives no list at all, while a missing file, below, gives an empty
  // one.
  EXPECT_FALSE(copyWindowInfo(kListOptionAll, kNullWindowId));
  std::filesystem::remove(desktop_.dir() / "windows.json");
  EXPECT_TRUE(copyWindowInfo(kListOptionAll, kNullWindowId)->empty());
}

TEST_F(WindowServerTest, refusesOptionsItDoesNotModelAndDescriptionsOfAnotherShape) {
  EXPECT_THROW(copyWindowInfo(2, kNullWindowId), std::invalid_argument);
  desktop_.write("windows.json", R"({"windows": {}})");
  try {
    copyWindowInfo(kListOptionAll, kNullWindowId);
    // FAIL returns from the test without throwing, so the handler below sees only what the query
    // throws.
    FAIL() << "no fault reported";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "windows.json: \"windows\" must be an array or null");
  }
}

TEST_F(WindowServerTest, refusesAWindowListNestedTooDeeplyInsteadOfOverflowingTheStack) {
  // Three levels already surround the brackets: the outer object, the windows array and the window
  // itself. A depth of 61 therefore makes 64 levels, the deepest accepted, and 62 makes 65, the
  // first refused.
  const auto nested = [](int depth) {
    return R"({"windows": [{"kCGWindowNumber": 1, "deep": )" + std::string(depth, '[') +
           std::string(depth, ']') + "}]}";
  };
  desktop_.write("windows.json", nested(61));  // 64 levels in all
  EXPECT_EQ(numbersOf(copyWindowInfo(kListOptionAll, kNullWindowId)),
            (std::vector<std::int64_t>{1}));
  for (int depth : {62, 30000}) {
    SCOPED_TRACE(depth);
    desktop_.write("windows.json", nested(depth));
    try {
      copyWindowInfo(kListOptionAll, kNullWindowId);
      // Unlike FAIL, this does not return, so the remaining depth is still tried.
      ADD_FAILURE() << "no fault reported";
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), ::testing::EndsWith("/windows.json: nested deeper than 64 levels"));
    }
  }
}

TEST(WindowServerDisplays, boundsAndMainDisplayComeFromTheScreens) {
  TemporaryDesktop desktop;
  EXPECT_EQ(mainDisplayId(), 1u);
  EXPECT_EQ(displayBounds(1), Rect(0, 0, 1512, 982));
  // The frame and displayBounds differ on purpose, so the 200 by 200 result shows which one is
  // read. The main display's number 4 matches no listed screen and is still reported as given.
  desktop.write("screens.json", R"({"mainDisplayId": 4, "screens": [
      {"frame": [0, 0, 100, 100], "screenNumber": 3, "displayBounds": [0, 0, 200, 200]}]})");
  EXPECT_EQ(mainDisplayId(), 4u);
  EXPECT_EQ(displayBounds(3), Rect(0, 0, 200, 200));
  EXPECT_EQ(displayBounds(1), Rect());
}

TEST(WindowServerBounds, aBoundsDictionaryNeedsAllFourNumbers) {
  const auto bounds = [](const char* json) {
    return rectFromDictionary(PropertyValue::fromDescription(nlohmann::json::parse(json)));
  };
  EXPECT_EQ(bounds(R"({"X": 1, "Y": 2.5, "Width": 30, "Height": 40})"), Rect(1, 2.5, 30, 40));
  // A missing key, a number written as a string and an array of four numbers must each give no
  // rectangle.
  EXPECT_FALSE(bounds(R"({"X": 1, "Y": 2, "Width": 30})"));
  EXPECT_FALSE(bounds(R"({"X": 1, "Y": 2, "Width": 30, "Height": "40"})"));
  EXPECT_FALSE(bounds("[1, 2, 30, 40]"));
}

}  // namespace
}  // namespace platform::windowserver
