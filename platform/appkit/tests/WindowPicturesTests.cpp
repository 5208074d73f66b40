/*
 * Checks when a window's content is written out as numbered PNG pictures with text dumps, and when
 * it is not. The fixture points PLATFORM_WINDOW_PICTURES_DIR at a folder inside a temporary
 * desktop and hosts a red bar in a panel. A test changes the root view or the panel, advances the
 * loop with `settle`, and only then counts files or reads pixels, since pictures appear as the
 * loop runs.
 */
#include "appkit/WindowPictures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "appkit/Panel.h"
#include "appkit/WindowHostingView.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "runloop/RunLoop.h"
#include "testing/CaseNames.h"

namespace platform {
namespace {

using namespace ui;

constexpr Color kRed = Color::rgb(1, 0, 0);

// A red bar 20 points high and `width` wide at the top left of a clear tree.
View bar(double width, std::optional<Animation> animation = std::nullopt) {
  // The animation is tied to `width`, so it runs only when a new root view brings a different
  // width.
  return ZStack(Alignment::topLeading,
                {Rectangle().fill(Color::clear()),
                 Rectangle().fill(kRed).frame(width, 20).animation(animation, width)});
}

// A borderless panel of 100 x 50 points on the default screen (scale 2), hosting `bar`.
class WindowPictures : public testing::Test {
 protected:
  // The folder is only named here, not created, which lets a test check that nothing made it.
  WindowPictures() : folder(desktop.dir() / "pictures") {
    ::setenv("PLATFORM_WINDOW_PICTURES_DIR", folder.c_str(), 1);
    panel.styleMask = windowstyle::borderless;
    panel.setFrame(Rect(100, 100, 100, 50), false);
    auto view = std::make_unique<WindowHostingView>(bar(40));
    // Taken before the move: the panel then owns the view, and `host` is good only while that view
    // stays its content.
    host = &view->hostingView();
    panel.setContentView(std::move(view));
  }
  ~WindowPictures() override { ::unsetenv("PLATFORM_WINDOW_PICTURES_DIR"); }

  void settle(double forSeconds = 2) { main.loop().advanceBy(seconds(forSeconds)); }
  std::size_t pictureCount() const {
    std::size_t count = 0;
    std::error_code ignored;
    // With the error code, a folder that does not exist yet counts as 0 pictures instead of
    // throwing.
    for (const auto& e : std::filesystem::directory_iterator(folder, ignored))
      count += e.path().extension() == ".png";
    return count;
  }
  Bitmap picture(int number) const {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", number);
    auto bitmap = Bitmap::readPng((folder / name).string());
    EXPECT_TRUE(bitmap) << name;
    return bitmap ? std::move(*bitmap) : Bitmap(1, 1);
  }
  std::string dump(int number) const {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.txt", number);
    std::stringstream text;
    text << std::ifstream(folder / name).rdbuf();
    return text.str();
  }
  // Whether the picture's pixel at (x, y) is the bar's red.
  static bool isRed(const Bitmap& b, int x, int y) {
    // The match is exact, so tests sample pixels wholly inside the bar, not ones blended at an
    // edge.
    const auto p = b.pixel(x, y);
    return p.r == 255 && p.g == 0 && p.a == 255;
  }

  // Declaration order matters: `folder` is built from `desktop`, and the panel is destroyed before
  // the desktop and the loop.
  VirtualMainLoop main;
  fixtures::TemporaryDesktop desktop;
  std::filesystem::path folder;
  Panel panel;
  HostingView* host = nullptr;
};

TEST_F(WindowPictures, eachSettledChangeIsPicturedAtTheScreensScaleWithItsDumpInOrder) {
  panel.orderFrontRegardless();
  settle();
  ASSERT_EQ(pictureCount(), 1u);
  const Bitmap first = picture(1);
  EXPECT_EQ(first.width(), 200);
  EXPECT_EQ(first.height(), 100);
  // At scale 2 the 40 x 20 point bar covers columns 0 to 79 and rows 0 to 39, so this is its last
  // pixel.
  EXPECT_TRUE(isRed(first, 79, 39)) << "the bar's far corner, in pixels";
  EXPECT_FALSE(isRed(first, 81, 10));
  EXPECT_EQ(first.pixel(150, 80).a, 0);
  EXPECT_EQ(dump(1), host->dump());

  host->setRootView(bar(80));
  settle();
  ASSERT_EQ(pictureCount(), 2u);
  EXPECT_TRUE(isRed(picture(2), 159, 10));

  host->setRootView(bar(80));  // a change that shows nothing new
  settle(5);
  EXPECT_EQ(pictureCount(), 2u);
}

TEST_F(WindowPictures, nothingIsWrittenWithoutTheSettingOrForAWindowOffScreen) {
  ::unsetenv("PLATFORM_WINDOW_PICTURES_DIR");
  panel.orderFrontRegardless();
  host->setRootView(bar(60));
  settle();
  // Not even the folder may appear, which a count of 0 pictures would not show.
  EXPECT_FALSE(std::filesystem::exists(folder));

  ::setenv("PLATFORM_WINDOW_PICTURES_DIR", folder.c_str(), 1);
  panel.orderOut();
  host->setRootView(bar(70));
  settle();
  EXPECT_EQ(pictureCount(), 0u);
}

TEST_F(WindowPictures, numberingContinuesAfterWhatTheFolderHolds) {
  std::filesystem::create_directories(folder);
  // The content is no PNG, so the next number has to come from the file name alone.
  std::ofstream(folder / "0007.png") << "earlier";
  panel.orderFrontRegardless();
  settle();
  EXPECT_TRUE(std::filesystem::exists(folder / "0008.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "0008.txt"));
}

TEST_F(WindowPictures, aShortAnimationIsPicturedWhenItEndsAndALongOneHalfASecondAfterTheChange) {
  panel.orderFrontRegardless();
  settle();
  ASSERT_EQ(pictureCount(), 1u);

  host->setRootView(bar(80, Animation::linear(0.2)));
  settle(0.1);
  EXPECT_EQ(pictureCount(), 1u) << "still moving";
  // Now 0.3 seconds after the change, past the animation's 0.2.
  settle(0.2);
  ASSERT_EQ(pictureCount(), 2u);
  EXPECT_TRUE(isRed(picture(2), 159, 10)) << "the end of the animation";

  host->setRootView(bar(20, Animation::linear(3)));
  // The two steps straddle the half second: 0.45 seconds is too early, 0.55 is late enough.
  settle(0.45);
  EXPECT_EQ(pictureCount(), 2u);
  settle(0.1);
  ASSERT_EQ(pictureCount(), 3u);
  const Bitmap midway = picture(3);
  // Column 120 lies beyond the final 20 points (40 pixels) and column 159 is the last of the
  // starting 80 points, so the two checks together prove the bar was caught in between.
  EXPECT_TRUE(isRed(midway, 120, 10)) << "about 73 points wide half a second in";
  EXPECT_FALSE(isRed(midway, 159, 10));
  settle(5);
  EXPECT_EQ(pictureCount(), 3u) << "its end is no change";
}

TEST_F(WindowPictures, aRepeatingAnimationNeitherDelaysNorRepeatsThePicture) {
  const auto pulsing = [](double opacity) {
    return Rectangle().fill(kRed).frame(40, 20).opacity(opacity).animation(
        Animation::easeInOut(0.75).repeatForever(), opacity);
  };
  host->setRootView(pulsing(1));
  panel.orderFrontRegardless();
  settle();
  ASSERT_EQ(pictureCount(), 1u);
  host->setRootView(pulsing(0.4));
  // Far less than the half second a long animation waits, so a repeating one must not count as
  // movement to wait for.
  main.loop().advanceBy(milliseconds(20));
  EXPECT_EQ(pictureCount(), 2u);
  settle(3);
  EXPECT_EQ(pictureCount(), 2u);
}

// A size no bitmap holds, as a screen of such a size gives the panel.
struct UndrawableSize {
  const char* name;
  Size size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `UndrawableSize`.
void PrintTo(const UndrawableSize& c, std::ostream* out) {
  *out << c.name << " (" << c.size.width << " x " << c.size.height << ")";
}

class WindowPicturesOfUndrawableSize : public WindowPictures,
                                       public testing::WithParamInterface<UndrawableSize> {
 protected:
  // Lists files of every kind, so a dump left without its picture is noticed too.
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(folder, ignored))
      names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_P(WindowPicturesOfUndrawableSize, areRefusedWithTheReasonAndLeaveNoFiles) {
  panel.setFrame(Rect(Point{100, 100}, GetParam().size), false);
  // Capturing starts before the panel is shown, so that no message is missed.
  testing::internal::CaptureStderr();
  panel.orderFrontRegardless();
  settle();
  const std::string log = testing::internal::GetCapturedStderr();
  // The streamed `front()` is evaluated only when the check fails, so it never runs on an empty
  // list.
  EXPECT_TRUE(folderEntries().empty()) << folderEntries().front();
  EXPECT_NE(log.find("[platform] window pictures: window " + std::to_string(panel.windowNumber()) +
                     " not pictured: "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("is no bitmap of at most 32767 pixels a side"), std::string::npos) << log;

  panel.setFrame(Rect(100, 100, 100, 50), false);
  settle();
  // The numbers start at 0001, so a refused picture uses none up.
  EXPECT_EQ(folderEntries(), (std::vector<std::string>{"0001.png", "0001.txt"}))
      << "a drawable size is pictured again";
}

// At scale 2, 16384 points make 32768 pixels, one past the limit of 32767. NaN needs its own case
// because it compares false with every bound.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowPicturesOfUndrawableSize,
                         testing::Values(UndrawableSize{"nanWidth", Size(std::nan(""), 50)},
                                         UndrawableSize{"infiniteHeight", Size(100, INFINITY)},
                                         UndrawableSize{"trillionsOfPoints", Size(1.5e12, 50)},
                                         UndrawableSize{"pastTheLongestBitmap", Size(16384, 50)}),
                         platform::testcases::namedBy(&UndrawableSize::name));

}  // namespace
}  // namespace platform
