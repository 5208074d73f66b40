/*
 * Drives the MediaRemote functions end to end: scripted players speak over a private session bus,
 * and the tests look at what the loaded bundle answers and posts. The fixture sets up the bus, the
 * main loop and the component, and counts change notifications. Bus traffic is asynchronous, so a
 * test polls until a state shows. Where it must prove that something did not happen, it first
 * forces a later message through, then compares counts taken before and after.
 */
#include "mediaremote/SystemMediaRemote.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "mediaremote/MediaRemote.h"
#include "mediaremote/testing/FileOpenWatch.h"
#include "mediaremote/testing/PrivateSessionBus.h"
#include "mediaremote/testing/ScriptedMprisPlayer.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"
#include "runloop/testing/Eventually.h"
#include "testing/CaseNames.h"

namespace platform::mediaremote {
namespace {

using testing::PrivateSessionBus;
using testing::ScriptedMprisPlayer;

constexpr const char* kPath = "/System/Library/PrivateFrameworks/MediaRemote.framework";

// The framework loaded as a program loads it, on a real main loop, with its notifications
// counted. Everything crosses real D-Bus, so the tests wait for answers (never for time).
class SystemMediaRemoteTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so mediaRemote already exists when the bundle is
  // looked up. The functions are found by name, as a client without the headers would do it.
  SystemMediaRemoteTest() {
    auto bundle = Bundle::atPath(kPath);
    EXPECT_TRUE(bundle && bundle->load());
    sendCommand = bundle->function<SendCommandFunction>("MRMediaRemoteSendCommand");
    getInfo = bundle->function<GetNowPlayingInfoFunction>("MRMediaRemoteGetNowPlayingInfo");
    registerNotifications = bundle->function<RegisterForNowPlayingNotificationsFunction>(
        "MRMediaRemoteRegisterForNowPlayingNotifications");
    // Counts from the start, before a test registers for notifications, which is what lets
    // postsNothingBeforeRegistration see a premature one.
    token = NotificationCenter::defaultCenter().addObserver(
        "kMRMediaRemoteNowPlayingInfoDidChangeNotification", nullptr,
        [this](const Notification&) { ++changes; });
  }
  // The observer captures this fixture, so it must be gone before the members are destroyed.
  ~SystemMediaRemoteTest() override { NotificationCenter::defaultCenter().removeObserver(token); }

  // The answer to one information request: a dictionary, or none. It is answered on `queue`,
  // which is the main loop unless a test keeps that from running.
  std::optional<InfoDictionary> information(RunLoop& queue) {
    // The callback writes to these locals, so the loop has to run here until it has been called.
    bool answered = false;
    std::any answer;
    getInfo(queue, [&](std::any a) {
      answer = std::move(a);
      answered = true;
    });
    EXPECT_TRUE(queue.runUntil([&] { return answered; }, std::chrono::seconds(20))) << "no answer";
    // Three outcomes are told apart: a dictionary, an empty answer for no player, and a value of
    // some other type, which fails the test.
    if (const auto* info = std::any_cast<InfoDictionary>(&answer)) return *info;
    EXPECT_FALSE(answer.has_value()) << "an answer that is no dictionary";
    return std::nullopt;
  }
  std::optional<InfoDictionary> information() { return information(loop); }
  // Runs the loop until `done` holds, for conditions that other threads change without
  // posting anything to the loop; false after 20 s, which only a broken component takes.
  bool eventually(const std::function<bool()>& done) {
    return platform::fixtures::runUntilEventually(loop, done);
  }
  // Waits until the information's title is `title` ("" for no player at all), answered on
  // `queue`.
  bool showsTitle(const std::string& title, RunLoop& queue) {
    // Asks afresh on each try, since an answer shows only the state at the time of its request.
    // Only `queue` is run here, so with another queue the main loop stays still.
    return platform::fixtures::runUntilEventually(queue, [&] {
      const auto info = information(queue);
      return title.empty() ? !info : info && titleOf(*info) == title;
    });
  }
  bool showsTitle(const std::string& title) { return showsTitle(title, loop); }
  static std::string titleOf(const InfoDictionary& info) {
    const auto found = info.find("kMRMediaRemoteNowPlayingInfoTitle");
    return found == info.end() ? "" : std::any_cast<std::string>(found->second);
  }
  // Throws, and so fails the test, when the key is missing or its value is not a double.
  static double number(const InfoDictionary& info, const char* key) {
    return std::any_cast<double>(info.at(key));
  }

  // The order of the members matters. The bus comes first, so that its address is in the
  // environment when mediaRemote is built, and it goes last, after mediaRemote. Players are locals
  // of the tests and leave while the daemon still runs.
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
  // Taken before the request, to show that the timestamp belongs to this answer and not to an
  // earlier one.
  const Date before = Date::now();
  const auto info = information().value();
  EXPECT_EQ(std::any_cast<std::string>(info.at("kMRMediaRemoteNowPlayingInfoArtist")),
            "Joni Mitchell");
  EXPECT_EQ(number(info, "kMRMediaRemoteNowPlayingInfoDuration"), 215);
  // Exactly 42 although the player is playing: the scripted position moves only when a test sets
  // it.
  EXPECT_EQ(number(info, "kMRMediaRemoteNowPlayingInfoElapsedTime"), 42);
  EXPECT_GE(std::any_cast<Date>(info.at("kMRMediaRemoteNowPlayingInfoTimestamp")), before);
  EXPECT_EQ(number(info, "kMRMediaRemoteNowPlayingInfoPlaybackRate"), 1);
  // Changes that come while one is on its way to the main loop merge with it.
  EXPECT_TRUE(eventually([&] { return changes >= 1; }));

  // Notifications may merge, so the test compares with the count before the pause instead of
  // expecting an exact number.
  const int beforePause = changes;
  player.setStatus("Paused");
  ASSERT_TRUE(eventually([&] {
    const auto now = information();
    return now && number(*now, "kMRMediaRemoteNowPlayingInfoPlaybackRate") == 0;
  }));
  // Waited for separately, because the information can show the pause before the notification has
  // been delivered.
  EXPECT_TRUE(eventually([&] { return changes > beforePause; }));
  player.setTrack("River", "Joni Mitchell", "Blue", 240'000'000);
  EXPECT_TRUE(showsTitle("River"));
}

TEST_F(SystemMediaRemoteTest, postsNothingBeforeRegistration) {
  ASSERT_FALSE(bus.address().empty());
  EXPECT_EQ(information(), std::nullopt);  // connects
  ScriptedMprisPlayer player("quiet");
  player.setTrack("Blue", "Joni Mitchell", "Blue", 1);
  ASSERT_TRUE(showsTitle("Blue"));
  // Runs what is already queued on the main loop; without it a posted notification could still be
  // waiting and the zero would prove little.
  loop.runUntilIdle();
  EXPECT_EQ(changes, 0);
}

TEST_F(SystemMediaRemoteTest, sendsPlayPauseNextAndPreviousToTheShownPlayerAndNothingElse) {
  ASSERT_FALSE(bus.address().empty());
  ScriptedMprisPlayer player("radio");
  player.setTrack("Blue", "Joni Mitchell", "Blue", 1);
  ASSERT_TRUE(showsTitle("Blue"));
  // Only the first three numbers lead to a call: 2 gives PlayPause, 4 Next and 5 Previous. The
  // others come after them, so the arrival of three calls does not yet show that these were
  // ignored. The player also serves Play and Pause, so a wrongly sent one would turn up in
  // calls().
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
  // Taken once the track is shown, so that a notification about the departure can be told from
  // those about the arrival.
  const int before = changes;
  player.leave();
  EXPECT_TRUE(showsTitle(""));
  EXPECT_TRUE(eventually([&] { return changes > before; }));
}

// Playing outranks recent activity; activity decides only between players in the same state. The
// steps go through the combinations: one plays, none plays, the other plays, both play.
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

// A player's flood of changes, while the main loop is busy elsewhere: the bus takes all of it
// in, the main queue gets one change, and the information is the flood's last state, with the
// artwork file read once before the flood and never during it.
TEST_F(SystemMediaRemoteTest, aFloodReachesABusyMainLoopAsOneChangeAndEndsAtItsLastState) {
  ASSERT_FALSE(bus.address().empty());
  registerNotifications(loop);
  std::string pattern = (std::filesystem::temp_directory_path() / "flood-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  const auto cover = folder / "cover.png";
  // 65536 bytes; the size is compared again at the end.
  std::ofstream(cover, std::ios::binary) << std::string(64 * 1024, 'c');
  char* coverUrl = g_filename_to_uri(cover.c_str(), nullptr, nullptr);
  const std::string url = coverUrl;
  g_free(coverUrl);

  ScriptedMprisPlayer player("flood");
  player.setTrack("Song start", "A", "X", 1, url);
  player.setStatus("Playing");
  ASSERT_TRUE(showsTitle("Song start"));
  // Delivers the notifications of the set-up, so that they are not counted as part of the flood.
  loop.runUntilIdle();
  const int before = changes;
  const auto artwork = [](const InfoDictionary& info) {
    return std::any_cast<ByteBuffer>(info.at("kMRMediaRemoteNowPlayingInfoArtworkData"));
  };
  // This request makes sure the cover has been read before the watch starts. Keeping the bytes
  // alive also matters for the address comparison at the end.
  const ByteBuffer coverBefore = artwork(information().value());
  testing::FileOpenWatch coverReads(folder);

  constexpr int kFlood = 10'000;
  // Each track differs in its title but names the same cover, so reading the file again for each
  // change would be needless work that the watch would notice.
  std::vector<GVariant*> tracks;
  for (int i = 0; i < kFlood; ++i)
    tracks.push_back(ScriptedMprisPlayer::metadata("Song " + std::to_string(i), "A", "X", 1, url));
  player.setEach("Metadata", tracks);
  // The main loop stays still until the bus has taken the whole flood in, as another queue's
  // answers tell.
  RunLoop elsewhere;
  // Waits for "Song 9999", the last of the 10000. Only `elsewhere` runs meanwhile, so
  // notifications for the main loop pile up there or, as expected, merge into one.
  ASSERT_TRUE(showsTitle("Song " + std::to_string(kFlood - 1), elsewhere));
  loop.runUntilIdle();
  EXPECT_EQ(changes - before, 1);

  const auto last = information().value();
  EXPECT_EQ(titleOf(last), "Song " + std::to_string(kFlood - 1));
  EXPECT_FALSE(coverReads.sawOpen());
  // Every answer shares the bytes read once.
  EXPECT_EQ(artwork(last).size(), 64u * 1024);
  // Equal begin() means the same storage, not just equal contents. As coverBefore is still held,
  // the address cannot belong to a newer buffer that reuses freed memory.
  EXPECT_EQ(artwork(last).begin(), coverBefore.begin());
  std::filesystem::remove_all(folder);
}

TEST_F(SystemMediaRemoteTest, aPlayerThatRepeatsItselfPostsNothing) {
  ASSERT_FALSE(bus.address().empty());
  registerNotifications(loop);
  ScriptedMprisPlayer player("repeating");
  player.setTrack("Blue", "Joni Mitchell", "Blue", 1);
  player.setStatus("Paused");
  ASSERT_TRUE(showsTitle("Blue"));
  loop.runUntilIdle();
  const int before = changes;
  // A thousand announcements of the status the player already has. setEach takes the floating
  // references over.
  std::vector<GVariant*> same;
  for (int i = 0; i < 1000; ++i) same.push_back(g_variant_new_string("Paused"));
  player.setEach("PlaybackStatus", same);
  player.seek(42'000'000);  // one change, after the repetitions
  // Messages of one connection arrive in order, so once the position 42 shows, the repetitions
  // sent before it have arrived too.
  ASSERT_TRUE(eventually([&] {
    const auto info = information();
    return info && number(*info, "kMRMediaRemoteNowPlayingInfoElapsedTime") == 42;
  }));
  loop.runUntilIdle();
  // The one is the seek; notifications for the repetitions would push the number up.
  EXPECT_EQ(changes - before, 1);
}

TEST_F(SystemMediaRemoteTest, readsThePositionOnceMoreForAllTheRequestsMadeWhileItIsRead) {
  ASSERT_FALSE(bus.address().empty());
  ScriptedMprisPlayer player("slow");
  player.setTrack("Blue", "Joni Mitchell", "Blue", 1);
  ASSERT_TRUE(showsTitle("Blue"));
  const int before = player.received("Get");
  // Holds the first position read open, so that the remaining requests pile up behind it.
  player.setAnswering(false);
  constexpr int kRequests = 1000;
  int answered = 0;
  for (int i = 0; i < kRequests; ++i)
    getInfo(loop, [&](std::any answer) {
      // Adds 1 only for a dictionary, so an empty answer would keep the count below 1000 and fail
      // the wait further down.
      answered += std::any_cast<InfoDictionary>(&answer) != nullptr;
    });
  // received counts a call on arrival, even unanswered, so this waits until the first read is
  // really pending at the player.
  ASSERT_TRUE(eventually([&] { return player.received("Get") > before; }));
  player.setAnswering(true);
  ASSERT_TRUE(loop.runUntil([&] { return answered == kRequests; }, std::chrono::seconds(20)));
  // 1000 requests cost 2 reads. Later requests may not simply share the first read, which began
  // before they were made, but one further read serves them together.
  EXPECT_EQ(player.received("Get") - before, 2);  // the one that waited, then one for the rest
}

TEST_F(SystemMediaRemoteTest, readsAPlayerThatKeepsInvalidatingItsTrackOnceMoreNotOncePerSignal) {
  ASSERT_FALSE(bus.address().empty());
  ScriptedMprisPlayer player("invalidating");
  player.setTrack("Blue", "Joni Mitchell", "Blue", 1);
  ASSERT_TRUE(showsTitle("Blue"));
  const int before = player.received("GetAll");
  // The signals do not carry the value, so a follower has to ask for it with GetAll. The player
  // sends all 1000 in one block and can serve a call only afterwards, which is why the rest can
  // share a single second read.
  player.invalidate("Metadata", ScriptedMprisPlayer::metadata("River", "Joni Mitchell", "Blue", 1),
                    1000);
  ASSERT_TRUE(showsTitle("River"));
  // The first read already returns "River", so seeing the title does not mean that the second read
  // has been made. The flush and one more request let it arrive before the count is taken.
  player.flushToBus();
  information();
  EXPECT_EQ(player.received("GetAll") - before, 2);  // the first signal's, then one for the rest
}

// A newcomer to the bus while a paused "Song A" is shown: what it does, and whose title is
// shown then.
struct Newcomer {
  // Also names the test case.
  const char* name;
  std::function<void(ScriptedMprisPlayer&)> act;  // joins it, among other things
  const char* shownTitle;
};

void PrintTo(const Newcomer& n, std::ostream* out) {
  *out << n.name << " shows \"" << n.shownTitle << "\"";
}

// Makes a new empty dictionary for each use, since set takes the floating reference over.
GVariant* noTrack() {
  return g_variant_new("a{sv}", nullptr);
}

class SystemMediaRemoteNewcomer : public SystemMediaRemoteTest,
                                  public ::testing::WithParamInterface<Newcomer> {};

// A paused "Song A" is the weakest thing to displace: nothing is playing. The newcomer still needs
// a track, and must either be playing or change its track after it has joined.
TEST_P(SystemMediaRemoteNewcomer, takesThePlaceOfAPausedTrackOnlyByPlayingOrChangingOne) {
  ASSERT_FALSE(bus.address().empty());
  ScriptedMprisPlayer first("first");
  first.setTrack("Song A", "A", "X", 1);
  first.setStatus("Paused");
  ASSERT_TRUE(showsTitle("Song A"));

  // Joining later lets a case prepare properties before the bus name appears, so that they count
  // as the newcomer's initial state and not as a change.
  ScriptedMprisPlayer newcomer("newcomer", ScriptedMprisPlayer::Joining::later);
  GetParam().act(newcomer);
  // The bus has seen it join once it asks for its properties; once the newcomer's answer, if
  // any, and everything else it sent is on its way, a request's answer comes after all of it.
  ASSERT_TRUE(eventually([&] { return newcomer.received("GetAll") >= 1; }));
  newcomer.flushToBus();
  information();  // chosen before the newcomer's last words arrived, perhaps
  // Waiting with showsTitle would not do here: where "Song A" is expected it would succeed at
  // once, before the newcomer had been considered.
  const auto settled = information();
  EXPECT_EQ(settled ? titleOf(*settled) : "(none)", GetParam().shownTitle);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemMediaRemoteNewcomer,
                         ::testing::Values(Newcomer{"neverAnswers",
                                                    [](ScriptedMprisPlayer& n) {
                                                      // Set before joining, or the first property read
                                                      // might still be answered. The read is counted all
                                                      // the same, which the test waits for.
                                                      n.setAnswering(false);
                                                      n.join();
                                                    },
                                                    "Song A"},
                                           Newcomer{"joinsWithoutATrack",
                                                    [](ScriptedMprisPlayer& n) { n.join(); },
                                                    "Song A"},
                                           Newcomer{"joinsPausedWithATrack",
                                                    [](ScriptedMprisPlayer& n) {
                                                      // The track is set before the join and stays the
                                                      // same, so it is not a change: compare the last
                                                      // case, where the same track set after joining is
                                                      // shown.
                                                      n.setTrack("Song B", "B", "Y", 1);
                                                      n.setStatus("Paused");
                                                      n.join();
                                                    },
                                                    "Song A"},
                                           Newcomer{"announcesNoTrack",
                                                    [](ScriptedMprisPlayer& n) {
                                                      // An announcement after joining is not enough; it
                                                      // has to bring a track.
                                                      n.join();
                                                      n.set("Metadata", noTrack());
                                                      n.setStatus("Paused");
                                                    },
                                                    "Song A"},
                                           Newcomer{"playsWithoutATrack",
                                                    [](ScriptedMprisPlayer& n) {
                                                      // Playing alone does not win either: without a track
                                                      // there is nothing to show in place of "Song A".
                                                      n.join();
                                                      n.setStatus("Playing");
                                                    },
                                                    "Song A"},
                                           Newcomer{"losesItsTrackWhilePlaying",
                                                    [](ScriptedMprisPlayer& n) {
                                                      // Joins with what it takes to be shown, as in the
                                                      // next case, then drops the track. It is still
                                                      // playing, yet the place goes back to "Song A".
                                                      n.setTrack("Song B", "B", "Y", 1);
                                                      n.setStatus("Playing");
                                                      n.join();
                                                      n.set("Metadata", noTrack());
                                                    },
                                                    "Song A"},
                                           Newcomer{"joinsPlaying",
                                                    [](ScriptedMprisPlayer& n) {
                                                      n.setTrack("Song B", "B", "Y", 1);
                                                      n.setStatus("Playing");
                                                      n.join();
                                                    },
                                                    "Song B"},
                                           Newcomer{"changesItsTrackAfterJoining",
                                                    [](ScriptedMprisPlayer& n) {
                                                      n.join();
                                                      n.setTrack("Song B", "B", "Y", 1);
                                                    },
                                                    "Song B"}),
                         platform::testcases::namedBy(&Newcomer::name));

// Goes through two ways of having no bus: no address in the environment, and an address where no
// daemon listens. Each of the three functions is called once, and none may crash, hang or add a
// log line of its own.
TEST(SystemMediaRemoteWithoutABus, reportsNothingPlayingAndLogsOneLine) {
  for (const char* address : {static_cast<const char*>(nullptr), "unix:path=/nonexistent/bus"}) {
    SCOPED_TRACE(address ? address : "no address");
    const char* previous = ::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied at once, because the pointer from getenv may become invalid when the variable is
    // changed.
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
      // Lives in an inner scope, so that whatever its destructor logs is captured and counted as
      // well.
      SystemMediaRemote mediaRemote;
      auto bundle = Bundle::atPath(kPath);
      ASSERT_TRUE(bundle && bundle->load());
      bundle->function<RegisterForNowPlayingNotificationsFunction>(
          "MRMediaRemoteRegisterForNowPlayingNotifications")(loop);
      bundle->function<SendCommandFunction>("MRMediaRemoteSendCommand")(2, {});
      bool answered = false;
      // Starts with a value, so that finding it empty later proves that the callback was given an
      // empty answer.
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
    // One line for the three calls together: the missing bus is reported once, not per call.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_TRUE(log.starts_with("[MediaRemote] no D-Bus session bus")) << log;
    // Puts the variable back, or removes it if there was none, for the next round and the tests
    // that follow.
    if (kept) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", kept->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }
}

}  // namespace
}  // namespace platform::mediaremote
