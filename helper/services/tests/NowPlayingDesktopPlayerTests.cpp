#include <glib.h>
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bundle/Bundle.h"
#include "mediaremote/MediaRemote.h"
#include "mediaremote/SystemMediaRemote.h"
#include "mediaremote/testing/FileOpenWatch.h"
#include "mediaremote/testing/PrivateSessionBus.h"
#include "mediaremote/testing/ScriptedMprisPlayer.h"
#include "runloop/testing/Eventually.h"
#include "services/tests/NowPlayingFixture.h"

namespace brimlet::testing_support {
namespace {

using platform::mediaremote::InfoDictionary;
using platform::mediaremote::SystemMediaRemote;
using platform::mediaremote::testing::FileOpenWatch;
using platform::mediaremote::testing::PrivateSessionBus;
using platform::mediaremote::testing::ScriptedMprisPlayer;

// The service on the MediaRemote this platform offers, over a bus of the test's own: what a
// user's media player shows reaches the overlay, and the music buttons reach the player.
constexpr const char* kMediaRemotePath = "/System/Library/PrivateFrameworks/MediaRemote.framework";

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

// A player floods the bus with 10,000 track changes, each naming a 7.5 MB cover, while the main
// loop is busy elsewhere. Whatever the flood, the main queue holds one change of it, so a
// command that comes next waits behind that and not behind the flood; the player is asked for
// its position once for it, the cover is never read again, and the overlay ends showing the
// flood's last track with its cover.
TEST_F(DesktopNowPlaying, aFloodWithALargeCoverLeavesTheMainLoopFreeAndEndsAtItsLastTrack) {
  const auto covers = scratch("covers");
  fs::create_directories(covers);
  const auto cover = covers / "cover.png";
  const auto png = noisePng(1580, 1580);
  ASSERT_GT(png.size(), 7u << 20);
  std::ofstream(cover, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  char* coverUrl = g_filename_to_uri(cover.c_str(), nullptr, nullptr);
  const std::string url = coverUrl;
  g_free(coverUrl);

  ScriptedMprisPlayer player("flood");
  player.setTrack("Song start", "A", "X", 200'000'000, url);
  player.setStatus("Playing");
  service().start();
  ASSERT_TRUE(eventually(
      [&] { return state().nowPlayingTitle() == "Song start" && state().nowPlayingArtwork(); }));
  loop().runUntilIdle();
  FileOpenWatch coverReads(covers);
  const int positionReads = player.received("Get");

  constexpr int kFlood = 10'000;
  const std::string last = "Song " + std::to_string(kFlood - 1);
  std::vector<GVariant*> tracks;
  for (int i = 0; i < kFlood; ++i)
    tracks.push_back(
        ScriptedMprisPlayer::metadata("Song " + std::to_string(i), "A", "X", 200'000'000, url));
  player.setEach("Metadata", tracks);

  // The main loop stays still until the bus has taken the whole flood in, as the answers of
  // another queue tell.
  auto framework = platform::Bundle::atPath(kMediaRemotePath);
  ASSERT_TRUE(framework && framework->load());
  const auto getInfo = framework->function<platform::mediaremote::GetNowPlayingInfoFunction>(
      "MRMediaRemoteGetNowPlayingInfo");
  platform::RunLoop elsewhere;
  int probes = 0;
  ASSERT_TRUE(platform::fixtures::runUntilEventually(elsewhere, [&] {
    bool answered = false;
    std::string title;
    ++probes;
    getInfo(elsewhere, [&](std::any answer) {
      if (const auto* info = std::any_cast<InfoDictionary>(&answer)) {
        const auto found = info->find("kMRMediaRemoteNowPlayingInfoTitle");
        if (found != info->end()) title = std::any_cast<std::string>(found->second);
      }
      answered = true;
    });
    elsewhere.runUntil([&] { return answered; }, std::chrono::seconds(20));
    return title == last;
  }));

  bool commandRan = false;
  loop().post([&] { commandRan = true; });
  int turns = 0;
  while (!commandRan && turns <= kFlood) {
    loop().runOneTurn();
    ++turns;
  }
  // Ahead of it: the flood's one change, and at most the answers of reads begun before it.
  EXPECT_LE(turns, 4);

  ASSERT_TRUE(eventually([&] { return state().nowPlayingTitle() == last; }));
  EXPECT_TRUE(state().nowPlayingArtwork());
  EXPECT_TRUE(state().nowPlayingIsPlaying());
  EXPECT_FALSE(coverReads.sawOpen());
  EXPECT_LE(player.received("Get") - positionReads - probes, 2);
  service().stop();
}

}  // namespace
}  // namespace brimlet::testing_support
