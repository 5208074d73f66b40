#include "mediaremote/SystemMediaRemote.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "mediaremote/MediaRemote.h"
#include "mediaremote/testing/PrivateSessionBus.h"
#include "mediaremote/testing/ScriptedMprisPlayer.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"
#include "runloop/testing/Eventually.h"

namespace platform::mediaremote {
namespace {

using testing::PrivateSessionBus;
using testing::ScriptedMprisPlayer;

constexpr const char* kPath = "/System/Library/PrivateFrameworks/MediaRemote.framework";

// The framework loaded as a program loads it, on a real main loop, with its notifications
// counted. Everything crosses real D-Bus, so the tests wait for answers (never for time).
class SystemMediaRemoteTest : public ::testing::Test {
 protected:
  SystemMediaRemoteTest() {
    auto bundle = Bundle::atPath(kPath);
    EXPECT_TRUE(bundle && bundle->load());
    sendCommand = bundle->function<SendCommandFunction>("MRMediaRemoteSendCommand");
    getInfo = bundle->function<GetNowPlayingInfoFunction>("MRMediaRemoteGetNowPlayingInfo");
    registerNotifications = bundle->function<RegisterForNowPlayingNotificationsFunction>(
        "MRMediaRemoteRegisterForNowPlayingNotifications");
    token = NotificationCenter::defaultCenter().addObserver(
        "kMRMediaRemoteNowPlayingInfoDidChangeNotification", nullptr,
        [this](const Notification&) { ++changes; });
  }
  ~SystemMediaRemoteTest() override { NotificationCenter::defaultCenter().removeObserver(token); }

  // The answer to one information request: a dictionary, or none.
  std::optional<InfoDictionary> information() {
    bool answered = false;
    std::any answer;
    getInfo(loop, [&](std::any a) {
      answer = std::move(a);
      answered = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return answered; }, std::chrono::seconds(20))) << "no answer";
    if (const auto* info = std::any_cast<InfoDictionary>(&answer)) return *info;
    EXPECT_FALSE(answer.has_value()) << "an answer that is no dictionary";
    return std::nullopt;
  }
  // Runs the loop until `done` holds, for conditions that other threads change without
  // posting anything to the loop; false after 20 s, which only a broken component takes.
  bool eventually(const std::function<bool()>& done) {
    return platform::fixtures::runUntilEventually(loop, done);
  }
  // Waits until the information's title is `title` ("" for no player at all).
  bool showsTitle(const std::string& title) {
    return eventually([&] {
      const auto info = information();
      const auto* shown =
          info && info->contains("kMRMediaRemoteNowPlayingInfoTitle")
              ? std::any_cast<std::string>(&info->at("kMRMediaRemoteNowPlayingInfoTitle"))
              : nullptr;
      return title.empty() ? !info : shown && *shown == title;
    });
  }
  static double number(const InfoDictionary& info, const char* key) {
    return std::any_cast<double>(info.at(key));
  }

  PrivateSessionBus bus;
  RunLoop loop;
  ScopedMainLoop installed{loop};
  SystemMediaRemote mediaRemote;
  std::function<SendCommandFunction> sendCommand;
  std::function<GetNowPlayingInfoFunction> getInfo;
  std::function<RegisterForNowPlayingNotificationsFunction> registerNotifications;
  ObserverToken token;
  int changes = 0;
};

TEST_F(SystemMediaRemoteTest, followsATrackThatAppearsAndChanges) {
  ASSERT_FALSE(bus.address().empty());
  registerNotifications(loop);
  EXPECT_EQ(information(), std::nullopt);  // no player yet
  ScriptedMprisPlayer player("tunes");
  ASSERT_TRUE(player.joined());
  player.setTrack("Blue", "Joni Mitchell", "Blue", 215'000'000);
  player.setStatus("Playing");
  player.seek(42'000'000);
  ASSERT_TRUE(showsTitle("Blue"));
  const Date before = Date::now();
  const auto info = information().value();
  EXPECT_EQ(std::any_cast<std::string>(info.at("kMRMediaRemoteNowPlayingInfoArtist")),
            "Joni Mitchell");
  EXPECT_EQ(number(info, "kMRMediaRemoteNowPlayingInfoDuration"), 215);
  EXPECT_EQ(number(info, "kMRMediaRemoteNowPlayingInfoElapsedTime"), 42);
  EXPECT_GE(std::any_cast<Date>(info.at("kMRMediaRemoteNowPlayingInfoTimestamp")), before);
  EXPECT_EQ(number(info, "kMRMediaRemoteNowPlayingInfoPlaybackRate"), 1);
  EXPECT_TRUE(eventually([&] { return changes >= 3; }));

  player.setStatus("Paused");
  ASSERT_TRUE(eventually([&] {
    const auto now = information();
    return now && number(*now, "kMRMediaRemoteNowPlayingInfoPlaybackRate") == 0;
  }));
  player.setTrack("River", "Joni Mitchell", "Blue", 240'000'000);
  EXPECT_TRUE(showsTitle("River"));
}

TEST_F(SystemMediaRemoteTest, postsNothingBeforeRegistration) {
  ASSERT_FALSE(bus.address().empty());
  EXPECT_EQ(information(), std::nullopt);  // connects
  ScriptedMprisPlayer player("quiet");
  player.setTrack("Blue", "Joni Mitchell", "Blue", 1);
  ASSERT_TRUE(showsTitle("Blue"));
  loop.runUntilIdle();
  EXPECT_EQ(changes, 0);
}

TEST_F(SystemMediaRemoteTest, sendsPlayPauseNextAndPreviousToTheShownPlayerAndNothingElse) {
  ASSERT_FALSE(bus.address().empty());
  ScriptedMprisPlayer player("radio");
  player.setTrack("Blue", "Joni Mitchell", "Blue", 1);
  ASSERT_TRUE(showsTitle("Blue"));
  for (int command : {2, 4, 5, 0, 1, 3, 6, 7, 100, -1}) sendCommand(command, {});
  const std::vector<std::string> expected{"PlayPause", "Next", "Previous"};
  // The calls are asynchronous: wait until three arrived, then make sure no more follow by
  // asking for the information once more (that request goes after every command).
  EXPECT_TRUE(eventually([&] { return player.calls().size() >= 3; }));
  information();
  EXPECT_EQ(player.calls(), expected);
}

TEST_F(SystemMediaRemoteTest, aPlayerThatLeavesTheBusIsNoLongerShown) {
  ASSERT_FALSE(bus.address().empty());
  registerNotifications(loop);
  ScriptedMprisPlayer player("jukebox");
  player.setTrack("Blue", "Joni Mitchell", "Blue", 1);
  ASSERT_TRUE(showsTitle("Blue"));
  const int before = changes;
  player.leave();
  EXPECT_TRUE(showsTitle(""));
  EXPECT_TRUE(eventually([&] { return changes > before; }));
}

TEST_F(SystemMediaRemoteTest, showsThePlayerThatPlaysElseTheOneActiveLast) {
  ASSERT_FALSE(bus.address().empty());
  ScriptedMprisPlayer first("first"), second("second");
  first.setTrack("One", "A", "X", 1);
  first.setStatus("Playing");
  second.setTrack("Two", "B", "Y", 1);  // active later, but paused
  second.setStatus("Paused");
  EXPECT_TRUE(showsTitle("One"));
  first.setStatus("Paused");  // neither plays: the one touched last
  EXPECT_TRUE(showsTitle("One"));
  second.setStatus("Playing");
  EXPECT_TRUE(showsTitle("Two"));
  first.setStatus("Playing");  // both play: the one active last
  EXPECT_TRUE(showsTitle("One"));
}

TEST(SystemMediaRemoteWithoutABus, reportsNothingPlayingAndLogsOneLine) {
  for (const char* address : {static_cast<const char*>(nullptr), "unix:path=/nonexistent/bus"}) {
    SCOPED_TRACE(address ? address : "no address");
    const char* previous = ::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> kept =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    if (address) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    RunLoop loop;
    ScopedMainLoop installed(loop);
    ::testing::internal::CaptureStderr();
    {
      SystemMediaRemote mediaRemote;
      auto bundle = Bundle::atPath(kPath);
      ASSERT_TRUE(bundle && bundle->load());
      bundle->function<RegisterForNowPlayingNotificationsFunction>(
          "MRMediaRemoteRegisterForNowPlayingNotifications")(loop);
      bundle->function<SendCommandFunction>("MRMediaRemoteSendCommand")(2, {});
      bool answered = false;
      std::any answer = std::string("unset");
      bundle->function<GetNowPlayingInfoFunction>("MRMediaRemoteGetNowPlayingInfo")(
          loop, [&](std::any a) {
            answer = std::move(a);
            answered = true;
          });
      EXPECT_TRUE(loop.runUntil([&] { return answered; }));
      EXPECT_FALSE(answer.has_value());
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(log.starts_with("[MediaRemote] no D-Bus session bus")) << log;
    if (kept) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", kept->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }
}

}  // namespace
}  // namespace platform::mediaremote
