// Launching, the music controls, the hello animation and the ways Brimlet ends.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <ostream>
#include <string>

#include "audio/tests/TestSignals.h"
#include "core/MusicControlNotifications.h"
#include "core/tests/AppDelegateFixture.h"
#include "io/FileHandle.h"
#include "runloop/NotificationCenter.h"

namespace brimlet::testing_support {
namespace {

using Lines = std::vector<std::string>;

void postMusicButtons() {
  for (const char* name : {orbyMusicTogglePlay, orbyMusicNext, orbyMusicPrev})
    platform::NotificationCenter::defaultCenter().post(
        {.name = name, .sender = nullptr, .userInfo = {}});
}

TEST_F(AppDelegateTest, launchingSaysReadyAndCreatesNothingButTheWatchdog) {
  EXPECT_EQ(main.loop().validTimerCount(), 0u);
  launch();
  runPending();
  EXPECT_EQ(platform::Application::shared().activationPolicy(),
            platform::ActivationPolicy::accessory);
  EXPECT_EQ(eventLines(), Lines{R"({"type":"ready"})"});
  // No panel, no service: nothing observes anything, and the one timer is the watchdog.
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 0u);
  EXPECT_EQ(main.loop().validTimerCount(), 1u);
  advance(10'000);  // the parent is still there
  EXPECT_FALSE(exitStatus);
  EXPECT_EQ(eventLines(), Lines{});
  EXPECT_FALSE(app->applicationShouldTerminateAfterLastWindowClosed());
}

struct ParentCase {
  const char* name;
  pid_t atLaunch;
  pid_t later;  // from 1 s after launch on
  bool ends;
};

void PrintTo(const ParentCase& c, std::ostream* os) {
  *os << c.name;
}

class ParentWatchdog : public AppDelegateTest, public ::testing::WithParamInterface<ParentCase> {};

// The parent is gone exactly when its id is no longer the one seen at launch; the helper then
// ends at the watchdog's next tick, 1.5 s after launch here.
TEST_P(ParentWatchdog, endsTheHelperAtItsNextTickOnlyOnceTheParentIdHasChanged) {
  const auto& c = GetParam();
  parentProcessId = c.atLaunch;
  launch();
  EXPECT_EQ(eventLines(), Lines{R"({"type":"ready"})"});
  advance(1000);
  parentProcessId = c.later;
  advance(499);
  EXPECT_FALSE(exitStatus);
  advance(1);
  if (c.ends) {
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(eventLines(), Lines{R"({"type":"closed"})"});
    EXPECT_EQ(bridgeLog(), "[Brimlet] parent process missing, terminating helper\n");
    return;
  }
  advance(10'000);
  EXPECT_FALSE(exitStatus);
  EXPECT_EQ(eventLines(), Lines{});
  EXPECT_EQ(bridgeLog(), "");
}

INSTANTIATE_TEST_SUITE_P(AppDelegate, ParentWatchdog,
                         ::testing::Values(ParentCase{"hostIsProcess1", 1, 1, false},
                                           ParentCase{"hostStays", 4242, 4242, false},
                                           ParentCase{"adoptedByProcess1", 4242, 1, true},
                                           ParentCase{"adoptedByASubreaper", 4242, 77, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AppDelegateTest, commandsWrittenToStandardInputReachTheDispatcherInOrder) {
  launch();
  const std::string lines =
      "{\"type\":\"show\",\"sessionId\":\"S\"}\n"
      "not a command\n"
      "{\"type\":\"stopRecording\"}\n";
  ASSERT_FALSE(
      platform::FileHandle(in.writeEnd, platform::FileHandle::Ownership::borrowed).write(lines));
  Lines seen;
  ASSERT_TRUE(main.loop().runUntil([&] {
    for (auto& e : events()) seen.push_back(e);
    return seen.size() == 2;
  }));
  EXPECT_EQ(seen, (Lines{"ready", "recordingStopped sessionId=S captureMode=session"}));
  EXPECT_EQ(bridgeLog(), "[Brimlet] failed to decode command: not a command\n");
}

// The ways a host ends the helper without "shutdown": closing its input, or a signal.
struct HostEnding {
  const char* name;
  std::function<void(AppDelegateTest&)> end;
};

void PrintTo(const HostEnding& ending, std::ostream* os) {
  *os << ending.name;
}

class EndedByTheHost : public AppDelegateTest, public ::testing::WithParamInterface<HostEnding> {};

TEST_P(EndedByTheHost, stopsEverythingAndSaysClosedWithoutTheSession) {
  launch();
  command({.type = HelperCommandType::activate});
  command({.type = HelperCommandType::show, .sessionId = "S"});
  command({.type = HelperCommandType::startRecording, .sessionId = "S"});
  advance(100);
  ASSERT_EQ(overlay(), "recording shown mic");
  events();

  GetParam().end(*this);
  ASSERT_TRUE(main.loop().runUntil([&] { return exitStatus.has_value(); }));
  EXPECT_EQ(*exitStatus, 0);
  EXPECT_EQ(eventLines(), Lines{R"({"type":"closed"})"});
  EXPECT_EQ(overlay(), "hidden");
  EXPECT_EQ(app->overlayState().sessionId(), std::nullopt);
  // Every service stopped: the music buttons reach nothing, and once the hello has run out
  // and the last blink has ended no timer is left.
  postMusicButtons();
  advance(5000);
  EXPECT_TRUE(mediaRemote.sentCommands().empty());
  EXPECT_EQ(main.loop().validTimerCount(), 0u);
  EXPECT_EQ(eventLines(), Lines{});
}

HostEnding bySignal(const char* name, int number) {
  return {name, [number](AppDelegateTest&) { ASSERT_EQ(std::raise(number), 0); }};
}

std::string caseName(const ::testing::TestParamInfo<HostEnding>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(AppDelegate, EndedByTheHost,
                         ::testing::Values(HostEnding{"endOfInput",
                                                      [](AppDelegateTest& test) {
                                                        test.in.closeWriteEnd();
                                                      }},
                                           bySignal("SIGTERM", SIGTERM), bySignal("SIGINT", SIGINT),
                                           bySignal("SIGHUP", SIGHUP)),
                         caseName);

TEST_F(AppDelegateTest, shutdownSaysClosedWithTheSessionAsTheLastLine) {
  launch();
  command({.type = HelperCommandType::show, .sessionId = "S"});
  command({.type = HelperCommandType::startRecording, .sessionId = "S"});
  advance(100);
  command({.type = HelperCommandType::shutdown});
  EXPECT_EQ(exitStatus, 0);
  // "closed" is written before the application ends, with no "recordingStopped" before it.
  EXPECT_EQ(eventLines(),
            (Lines{R"({"type":"ready"})",
                   R"({"type":"recordingStarted","sessionId":"S","captureMode":"session"})",
                   R"({"type":"closed","sessionId":"S"})"}));
  EXPECT_FALSE(mic->isRunning());
  EXPECT_EQ(overlay(), "recording shown");  // the panel is left as it is until the process ends
  EXPECT_FALSE(mic->capture(
      platform::testing::makeSignal(mic->format(), 2048, platform::testing::constant(0.05))));
  advance(1000);
  EXPECT_EQ(eventLines(), Lines{});
}

TEST_F(AppDelegateTest, theMusicButtonsDriveNowPlayingOnceEachFromTheFirstActivateOn) {
  launch();
  postMusicButtons();
  runPending();
  EXPECT_TRUE(mediaRemote.sentCommands().empty());  // not bound before "activate"

  command({.type = HelperCommandType::activate});
  postMusicButtons();
  runPending();
  EXPECT_EQ(mediaRemote.sentCommands(), (std::vector<int>{2, 4, 5}));

  command({.type = HelperCommandType::deactivate});
  advance(400);
  postMusicButtons();
  runPending();
  command({.type = HelperCommandType::activate});
  postMusicButtons();
  runPending();
  EXPECT_EQ(mediaRemote.sentCommands(), (std::vector<int>{2, 4, 5, 2, 4, 5, 2, 4, 5}));
}

TEST_F(AppDelegateTest, theHelloPlaysOnTheFirstActivateOnlyAndEndsAfter3500ms) {
  launch();
  auto& hello = app->overlayState().showHelloAnimation;
  command({.type = HelperCommandType::activate});
  EXPECT_TRUE(hello());
  advance(1000);
  command({.type = HelperCommandType::deactivate});
  command({.type = HelperCommandType::activate});
  advance(2499);
  EXPECT_TRUE(hello());
  advance(1);
  EXPECT_FALSE(hello());
  command({.type = HelperCommandType::deactivate});
  command({.type = HelperCommandType::activate});
  EXPECT_FALSE(hello());
  EXPECT_EQ(phase(), "alive");
}

}  // namespace
}  // namespace brimlet::testing_support
