/*
 * Checks that edits of the screens file, made through a shell as another process would make them,
 * are each announced once, and that a window's view already has its new backing scale when the
 * announcement comes. The fixture's observer counts the posts and reads the scale while it is
 * being notified. The tests create `DisplayChanges` before the edits they expect to be told of,
 * then turn the main loop until the count is reached.
 */
#include "appkit/DisplayChanges.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "appkit/Screen.h"
#include "appkit/Window.h"
#include "appkit/WindowHostingView.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"
#include "ui/Shape.h"

namespace platform {
namespace {

// The main screen at scale 2 and, to its right, a screen at `rightScale`.
std::string twoScreens(int rightScale) {
  // The second frame starts at x 1512, where the first one ends, so the screens touch without
  // overlapping.
  return R"({"mainDisplayId": 1, "screens": [
    {"frame": [0, 0, 1512, 982], "backingScale": 2, "screenNumber": 1},
    {"frame": [1512, 0, 1366, 768], "backingScale": )" +
         std::to_string(rightScale) + R"(, "screenNumber": 2}]})";
}

class DisplayChangesTest : public testing::Test {
 protected:
  DisplayChangesTest() {
    observer = NotificationCenter::defaultCenter().addObserver(
        screenParametersDidChangeNotification, nullptr, [this](const Notification&) {
          ++posted;
          // `host` is null unless a test installs a view, so the scale is read only then.
          if (host) scaleWhenPosted = host->hostingView().backingScale();
        });
  }
  // The observer's callback captures this fixture, so it has to be removed before the fixture is
  // gone.
  ~DisplayChangesTest() override { NotificationCenter::defaultCenter().removeObserver(*observer); }

  // Runs `shellScript` in the desktop-state folder, as another process.
  void inFolder(const std::string& shellScript) const {
    const std::string command = "cd '" + desktop.dir().string() + "' && " + shellScript;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void waitForPosts(int count) {
    // A failed assertion here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(main.loop().runUntil([&] { return posted >= count; }))
        << "only " << posted << " of " << count << " notifications";
  }

  VirtualMainLoop main;
  fixtures::TemporaryDesktop desktop;
  std::optional<ObserverToken> observer;
  int posted = 0;
  WindowHostingView* host = nullptr;
  double scaleWhenPosted = 0;
};

TEST_F(DisplayChangesTest, eachFinishedChangeOfTheScreensFilePostsOneNotification) {
  DisplayChanges changes;
  inFolder("echo '" + twoScreens(1) + "' > screens.json");  // made, written, closed
  waitForPosts(1);
  // The unrelated file must not count, and neither must writing next.json: only the rename onto
  // screens.json makes the second post.
  inFolder("echo 'not screens' > other.json; echo '" + twoScreens(2) +
           "' > next.json && mv next.json screens.json");
  waitForPosts(2);
  inFolder("rm screens.json");
  waitForPosts(3);
  inFolder("echo '" + twoScreens(1) + "' >> screens.json");
  waitForPosts(4);
  // Nothing more is on its way: a change that posted twice would have arrived by now, ahead
  // of the ones after it.
  main.loop().runUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(posted, 4);
}

TEST_F(DisplayChangesTest, aWindowDrawsAtItsScreensScaleFromItsFirstFrameAndAfterAChange) {
  desktop.write("screens.json", twoScreens(1));
  Window window;
  auto view = std::make_unique<WindowHostingView>(ui::Rectangle().fill(Color::clear()));
  host = view.get();
  window.setContentView(std::move(view));  // before the window has a frame
  // From x 1600 to 2283 the window lies wholly on the right screen, which spans 1512 to 2878.
  window.setFrame(Rect(1600, 100, 683, 384), false);
  EXPECT_EQ(host->hostingView().backingScale(), 1) << "placed on the screen of scale 1";
  DisplayChanges changes;
  inFolder("echo '" + twoScreens(2) + "' > screens.json");
  waitForPosts(1);
  EXPECT_EQ(scaleWhenPosted, 2) << "the window had taken the new scale when it was posted";
}

}  // namespace
}  // namespace platform
