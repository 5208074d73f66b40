#include <gtest/gtest.h>

#include <chrono>

#include "mediaremote/SystemMediaRemote.h"
#include "mediaremote/testing/PrivateSessionBus.h"
#include "mediaremote/testing/ScriptedMprisPlayer.h"
#include "runloop/testing/Eventually.h"
#include "services/tests/NowPlayingFixture.h"

namespace brimlet::testing_support {
namespace {

using platform::mediaremote::SystemMediaRemote;
using platform::mediaremote::testing::PrivateSessionBus;
using platform::mediaremote::testing::ScriptedMprisPlayer;

// The service on the MediaRemote this platform offers, over a bus of the test's own: what a
// user's media player shows reaches the overlay, and the music buttons reach the player.
class DesktopNowPlaying : public NowPlayingFixture {
 protected:
  void SetUp() override {
    NowPlayingFixture::SetUp();
    fs::remove(script());  // no adapter: the service falls back at once
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  }

  // Runs the loop until `done` holds, also for what other threads change without posting to
  // the loop (the player's records); false after 20 s, which only a broken component takes.
  bool eventually(const std::function<bool()>& done) {
    return platform::fixtures::runUntilEventually(loop(), done);
  }

  PrivateSessionBus bus;
  SystemMediaRemote mediaRemote;
};

TEST_F(DesktopNowPlaying, showsTheTrackAPlayerPlaysAndSendsItTheMusicButtons) {
  ScriptedMprisPlayer player("desktop");
  service().start();
  player.setTrack("Blue", "Joni Mitchell", "Blue", 215'000'000);
  player.setStatus("Playing");
  ASSERT_TRUE(eventually([&] { return state().nowPlayingIsPlaying(); }));
  EXPECT_EQ(state().nowPlayingTitle(), "Blue");
  EXPECT_EQ(state().nowPlayingArtist(), "Joni Mitchell");
  EXPECT_EQ(state().nowPlayingDuration(), 215);
  EXPECT_TRUE(state().hasNowPlaying());

  service().togglePlay();
  service().nextTrack();
  service().previousTrack();
  EXPECT_TRUE(eventually([&] { return player.calls().size() >= 3; }));
  EXPECT_EQ(player.calls(), (std::vector<std::string>{"PlayPause", "Next", "Previous"}));

  player.leave();
  EXPECT_TRUE(eventually([&] { return !state().hasNowPlaying(); }));
  service().stop();
}

}  // namespace
}  // namespace brimlet::testing_support
