#include <gtest/gtest.h>

#include "core/Base64.h"
#include "core/tests/OverlayStoreLog.h"
#include "services/NowPlayingValues.h"
#include "services/tests/NowPlayingFixture.h"
#include "testing/CaseNames.h"

namespace brimlet::testing_support {
namespace {

using platform::seconds;
using platform::mediaremote::BrokenMediaRemote;
using platform::mediaremote::ByteBuffer;
using platform::mediaremote::InfoDictionary;
using platform::mediaremote::ScriptedMediaRemote;

// Keys of the dictionary that MediaRemote answers with; the scripted answers below are built from
// them.
const char* const kTitle = "kMRMediaRemoteNowPlayingInfoTitle";
const char* const kArtist = "kMRMediaRemoteNowPlayingInfoArtist";
const char* const kAlbum = "kMRMediaRemoteNowPlayingInfoAlbum";
const char* const kDuration = "kMRMediaRemoteNowPlayingInfoDuration";
const char* const kElapsed = "kMRMediaRemoteNowPlayingInfoElapsedTime";
const char* const kRate = "kMRMediaRemoteNowPlayingInfoPlaybackRate";
const char* const kArtwork = "kMRMediaRemoteNowPlayingInfoArtworkData";
// Tests pick entries by index to trigger a fetch, and the first test posts all of them.
const char* const kNotifications[] = {
    "kMRMediaRemoteNowPlayingInfoDidChangeNotification",
    "kMRMediaRemoteNowPlayingPlaybackQueueDidChangeNotification",
    "kMRMediaRemoteNowPlayingApplicationDidChangeNotification",
};

// The service on MediaRemote alone: the bundle holds no adapter script.
class LegacyNowPlaying : public NowPlayingFixture {
 protected:
  // The fixture's constructor has already copied the script into the bundle, so it is removed
  // here, before a test can start the service.
  void SetUp() override {
    NowPlayingFixture::SetUp();
    fs::remove(script());
  }

  // Starts the service, or fetches again, and lets the answer and its artwork reach the state.
  void show(const InfoDictionary& info) {
    // The answer has to be in place first, because both branches below cause a fetch.
    mediaRemote.setAnswer(info);
    // Starting a running service again does not fetch, so later calls go through a notification
    // instead.
    if (!started_) {
      service().start();
      started_ = true;
    } else {
      mediaRemote.postNotification(kNotifications[0]);
    }
    // The order matters: before the answer has been delivered no decoding has begun, and the wait
    // below would end at once.
    loop().runUntilIdle();
    ASSERT_TRUE(waitFor([&] { return !service().isDecodingArtwork(); }));
  }

  // As a member of the derived class it is built after the fixture's bundle and loop, and
  // destroyed before the fixture's destructor releases the service.
  ScriptedMediaRemote mediaRemote;

 private:
  bool started_ = false;
};

// Counts fetches on the virtual clock: 1 at the start, still 1 at 2.9 s, 2 at 3 s, then 4 at 9 s
// after the polls at 6 s and 9 s. One fetch for each of the three notifications makes 7.
TEST_F(LegacyNowPlaying, registersObservesThreeNotificationsAndPollsEveryThreeSeconds) {
  service().start();
  loop().runUntilIdle();
  EXPECT_EQ(logLines(), std::vector<std::string>{"using legacy MediaRemote fallback"});
  EXPECT_EQ(mediaRemote.registrations(), 1);
  EXPECT_EQ(mediaRemote.infoRequests(), 1) << "one fetch right away";
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 3u);
  loop().advanceBy(seconds(2.9));
  EXPECT_EQ(mediaRemote.infoRequests(), 1);
  loop().advanceBy(seconds(0.1));
  EXPECT_EQ(mediaRemote.infoRequests(), 2);
  loop().advanceBy(seconds(6));
  EXPECT_EQ(mediaRemote.infoRequests(), 4);
  for (const char* name : kNotifications) mediaRemote.postNotification(name);
  loop().runUntilIdle();
  EXPECT_EQ(mediaRemote.infoRequests(), 7);
}

// The counts after two starts equal those after one: one registration, one fetch, three observers,
// one timer and one log line.
TEST_F(LegacyNowPlaying, aSecondStartInstallsNothingTwiceAndAStopBeforeAnyStartChangesNothing) {
  OverlayStoreLog stores(state());
  service().stop();
  EXPECT_TRUE(stores.take().empty());
  service().start();
  service().start();
  loop().runUntilIdle();
  EXPECT_EQ(mediaRemote.registrations(), 1);
  EXPECT_EQ(mediaRemote.infoRequests(), 1);
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 3u);
  EXPECT_EQ(loop().validTimerCount(), 1u);
  EXPECT_EQ(logLines().size(), 1u);
}

TEST_F(LegacyNowPlaying, writesEveryMemberInOrderAndTheArtworkLast) {
  // The track is shown before the log is attached, so the next answer counts as the same track and
  // the change of track is not logged.
  show({{kTitle, std::string("Song")}, {kRate, 1.0}});
  OverlayStoreLog stores(state());
  show({{kTitle, std::string("Song")}, {kRate, 1.0}, {kDuration, 200.0}, {kElapsed, 20.0}});
  EXPECT_EQ(stores.take(), (std::vector<std::string>{
                               "nowPlayingTitle", "nowPlayingArtist", "nowPlayingAlbum",
                               "nowPlayingDuration", "nowPlayingElapsed", "nowPlayingRate",
                               "nowPlayingIsPlaying", "nowPlayingTimestamp", "hasNowPlaying"}))
      << "the same track without an image keeps the artwork, unwritten";
  // A new title without an image must clear the artwork, which brings the store that was absent
  // above.
  show({{kTitle, std::string("Other")}});
  const auto other = stores.take();
  ASSERT_FALSE(other.empty());
  EXPECT_EQ(other.back(), "nowPlayingArtwork");
}

// Values arrive in different types: the duration as text, the elapsed time as an integer, the rate
// as a Number. The title also loses its surrounding blanks.
TEST_F(LegacyNowPlaying, showsWhatMediaRemoteReportsMeasuredNow) {
  clock().setWallStart(1'900'000'000.0);
  show({{kTitle, std::string(" Song ")},
        {kArtist, std::string("Band")},
        {kAlbum, std::string("Record")},
        {kDuration, std::string("215.5")},
        {kElapsed, 12},
        {kRate, platform::mediaremote::Number(1.0)}});
  EXPECT_EQ(state().nowPlayingTitle(), "Song");
  EXPECT_EQ(state().nowPlayingArtist(), "Band");
  EXPECT_EQ(state().nowPlayingAlbum(), "Record");
  EXPECT_EQ(state().nowPlayingDuration(), 215.5);
  EXPECT_EQ(state().nowPlayingElapsed(), 12);
  EXPECT_EQ(state().nowPlayingRate(), 1);
  EXPECT_TRUE(state().nowPlayingIsPlaying());
  EXPECT_TRUE(state().hasNowPlaying());
  // Exact equality is possible because the time comes from the virtual clock.
  EXPECT_EQ(state().nowPlayingTimestamp(), platform::Date::now());
}

// Elapsed time is raised to 0 and, if the duration is above 0, lowered to it. With duration 200,
// 250 shows as 200 and -3 as 0; with duration 0, 250 stays 250.
struct ClampCase {
  const char* name;
  double duration;
  double elapsed;
  double shown;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it the raw bytes would be printed.
void PrintTo(const ClampCase& c, std::ostream* os) {
  *os << c.name << " (duration " << c.duration << ", elapsed " << c.elapsed << ")";
}

class ElapsedClamp : public LegacyNowPlaying, public testing::WithParamInterface<ClampCase> {};

TEST_P(ElapsedClamp, limitsElapsedToTheDurationWhenThereIsOne) {
  show({{kTitle, std::string("Song")},
        {kDuration, GetParam().duration},
        {kElapsed, GetParam().elapsed}});
  EXPECT_EQ(state().nowPlayingElapsed(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ElapsedClamp,
                         testing::Values(ClampCase{"withoutADuration", 0, 250, 250},
                                         ClampCase{"pastTheDuration", 200, 250, 200},
                                         ClampCase{"withinTheDuration", 200, 50, 50},
                                         ClampCase{"negative", 200, -3, 0},
                                         ClampCase{"atTheDuration", 200, 200, 200}),
                         platform::testcases::namedBy(&ClampCase::name));

// The rate is expected separately from isPlaying because it is shown as reported even when nothing
// counts as playing.
struct PlayingCase {
  const char* name;
  InfoDictionary info;
  bool isPlaying;
  double rate;
  bool hasNowPlaying;
};

void PrintTo(const PlayingCase& c, std::ostream* os) {
  *os << c.name;
}

class LegacyPlaying : public LegacyNowPlaying, public testing::WithParamInterface<PlayingCase> {};

// Playing needs both conditions: rate 1 without a title gives rate 1, not playing and no content,
// while a title at rate 0 is content that does not play.
TEST_P(LegacyPlaying, playsOnlyWithContentAndARateAboveZero) {
  show(GetParam().info);
  EXPECT_EQ(state().nowPlayingIsPlaying(), GetParam().isPlaying);
  EXPECT_EQ(state().nowPlayingRate(), GetParam().rate);
  EXPECT_EQ(state().hasNowPlaying(), GetParam().hasNowPlaying);
}

// Text made of blanks does not count as content, but artwork bytes do even if they are no image,
// as the single byte in the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyPlaying,
    testing::Values(
        PlayingCase{"rateZero", {{kTitle, std::string("A")}, {kRate, 0.0}}, false, 0, true},
        PlayingCase{"rateOne", {{kTitle, std::string("A")}, {kRate, 1.0}}, true, 1, true},
        PlayingCase{"rateWithoutContent", {{kRate, 1.0}}, false, 1, false},
        PlayingCase{
            "blankTextIsNoContent", {{kTitle, std::string("  ")}, {kRate, 1.0}}, false, 1, false},
        PlayingCase{
            "artworkBytesAreContent", {{kArtwork, ByteBuffer{1}}, {kRate, 1.0}}, true, 1, true}),
    [](const auto& param) { return std::string(param.param.name); });

// 1x1 and 2x1 PNG images.
const ByteBuffer kOnePixel(
    *base64Decode("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/"
                  "iZk9HQAAAABJRU5ErkJggg=="));
// Its width of 2 sets it apart from kOnePixel in the expected widths.
const ByteBuffer kTwoPixels(
    *base64Decode("iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGNgYPj/H4QBDfsD/"
                  "Yde1YcAAAAASUVORK5CYII="));

// Both lists run in parallel: widths[i] is expected after answers[i] has been shown, so they need
// the same length.
struct ArtworkCase {
  const char* name;
  std::vector<InfoDictionary> answers;
  std::vector<int> widths;  // of the artwork shown after each answer; 0 for none
};

void PrintTo(const ArtworkCase& c, std::ostream* os) {
  *os << c.name;
}

class ArtworkRetention : public LegacyNowPlaying,
                         public testing::WithParamInterface<ArtworkCase> {};

// Answers go to one service in turn, so each width also depends on what the earlier answers left
// in the state.
TEST_P(ArtworkRetention, keepsTheImageOnlyForTheSameTrackWithContent) {
  std::vector<int> widths;
  for (const auto& answer : GetParam().answers) {
    show(answer);
    const auto& image = state().nowPlayingArtwork();
    widths.push_back(image ? image->pixelWidth() : 0);
  }
  EXPECT_EQ(widths, GetParam().widths);
}

// Must stay below kOnePixel: objects at namespace scope in one file are initialised in order of
// definition, and this one copies the bytes.
const InfoDictionary kSongWithArt{{kTitle, std::string("Song")},
                                  {kArtist, std::string("Band")},
                                  {kAlbum, std::string("Record")},
                                  {kArtwork, kOnePixel}};
// The same track as kSongWithArt, as title, artist and album agree, but without an image.
const InfoDictionary kSong{
    {kTitle, std::string("Song")}, {kArtist, std::string("Band")}, {kAlbum, std::string("Record")}};

// Takes the dictionary by value, so the shared constants stay unchanged. An existing key is
// overwritten and a missing one added.
InfoDictionary with(InfoDictionary info, const char* key, std::any value) {
  info[key] = std::move(value);
  return info;
}

// A change in title, artist or album alone is enough to drop the image. Bytes that fail to decode
// are treated like no image: for the same track the widths stay 1, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtworkRetention,
    testing::Values(
        ArtworkCase{"sameTrackKeepsIt", {kSongWithArt, kSong, kSong}, {1, 1, 1}},
        ArtworkCase{
            "newTitleClearsIt", {kSongWithArt, with(kSong, kTitle, std::string("B"))}, {1, 0}},
        ArtworkCase{
            "newArtistClearsIt", {kSongWithArt, with(kSong, kArtist, std::string("B"))}, {1, 0}},
        ArtworkCase{
            "newAlbumClearsIt", {kSongWithArt, with(kSong, kAlbum, std::string("B"))}, {1, 0}},
        ArtworkCase{"nothingPlayingClearsIt", {kSongWithArt, {}}, {1, 0}},
        ArtworkCase{"undecodableBytesKeepIt",
                    {kSongWithArt, with(kSong, kArtwork, ByteBuffer{1, 2})},
                    {1, 1}},
        ArtworkCase{
            "aNewImageReplacesIt", {kSongWithArt, with(kSong, kArtwork, kTwoPixels)}, {1, 2}},
        ArtworkCase{"artworkAloneShows", {{{kArtwork, kTwoPixels}}}, {2}},
        ArtworkCase{"noImageNoContentStaysEmpty", {{}, kSong}, {0, 0}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LegacyNowPlaying, anAnswerThatIsNoDictionaryClearsTheState) {
  show(kSongWithArt);
  ASSERT_TRUE(state().hasNowPlaying());
  for (const std::any& answer : {std::any(), std::any(std::string("not a dictionary"))}) {
    // Fills the state again in each round; otherwise the second answer would find nothing left to
    // clear.
    show(kSongWithArt);
    mediaRemote.setAnswer(answer);
    mediaRemote.postNotification(kNotifications[1]);
    loop().runUntilIdle();
    EXPECT_FALSE(state().hasNowPlaying());
    EXPECT_EQ(state().nowPlayingTitle(), "");
    EXPECT_EQ(state().nowPlayingArtwork(), nullptr);
  }
}

// Here the artwork is cleared fourth, right after the texts, whereas a new answer writes it last.
TEST_F(LegacyNowPlaying, stopClearsTheStateInOrderAndRemovesWhatStartInstalled) {
  // Holds the default values that the cleared state is compared with.
  const OverlayState fresh;
  show(with(kSongWithArt, kDuration, 200.0));
  OverlayStoreLog stores(state());
  service().stop();
  EXPECT_EQ(stores.take(),
            (std::vector<std::string>{"nowPlayingTitle", "nowPlayingArtist", "nowPlayingAlbum",
                                      "nowPlayingArtwork", "nowPlayingDuration",
                                      "nowPlayingElapsed", "nowPlayingRate", "nowPlayingIsPlaying",
                                      "nowPlayingTimestamp", "hasNowPlaying"}));
  EXPECT_EQ(state().nowPlayingTitle(), fresh.nowPlayingTitle());
  EXPECT_EQ(state().nowPlayingArtwork(), nullptr);
  EXPECT_EQ(state().nowPlayingDuration(), fresh.nowPlayingDuration());
  EXPECT_EQ(state().nowPlayingTimestamp(), fresh.nowPlayingTimestamp());
  EXPECT_EQ(state().hasNowPlaying(), fresh.hasNowPlaying());
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 0u);
  EXPECT_EQ(loop().validTimerCount(), 0u);
  const int requests = mediaRemote.infoRequests();
  // Polls would fall due after 3, 6 and 9 seconds if the timer had survived.
  loop().advanceBy(seconds(10));
  EXPECT_EQ(mediaRemote.infoRequests(), requests);

  service().start();  // a new start registers anew only if its observers were removed
  loop().runUntilIdle();
  EXPECT_EQ(mediaRemote.registrations(), 2);
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 3u);
}

TEST_F(LegacyNowPlaying, callbacksThatArriveAfterTheServiceIsGoneDoNothing) {
  show(kSong);
  // The loop does not run between this and the destruction, so whatever the notification has
  // queued meets a service that is gone.
  mediaRemote.postNotification(kNotifications[2]);
  destroyService();
  loop().runUntilIdle();
  loop().advanceBy(seconds(10));
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 0u);
  EXPECT_EQ(loop().validTimerCount(), 0u);
  // Destruction removes the observers and the timer but leaves the state as it was; only stop()
  // clears it.
  EXPECT_EQ(state().nowPlayingTitle(), "Song");
}

TEST_F(NowPlayingFixture, aMissingOrBrokenMediaRemoteIsLoggedAndTheServiceCarriesOn) {
  fs::remove(script());
  {
    service().start();  // nothing is installed at the system path on this machine
    // A poll falls due here and a command follows, yet the log keeps its two lines: the missing
    // framework is reported once per start, not per use.
    loop().advanceBy(seconds(3));
    service().togglePlay();
    EXPECT_EQ(logLines(), (std::vector<std::string>{"MediaRemote.framework not found",
                                                    "using legacy MediaRemote fallback"}));
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 3u);
    EXPECT_EQ(loop().validTimerCount(), 1u);
    // Needed before the next block, because starting a running service would not try to load
    // MediaRemote again.
    service().stop();
  }
  {
    BrokenMediaRemote broken;
    service().start();
    // The log is cumulative, so indexes 0 and 1 still hold the first block's lines.
    EXPECT_EQ(logLines()[2], "failed to load MediaRemote.framework executable");
    EXPECT_EQ(logLines()[3], "using legacy MediaRemote fallback");
    service().stop();
  }
}

TEST_F(NowPlayingFixture, aFunctionMissingFromMediaRemoteOnlyDisablesWhatNeedsIt) {
  fs::remove(script());
  // This MediaRemote offers only the function that fetches the info; those for registering and for
  // sending commands are absent.
  ScriptedMediaRemote partial({"MRMediaRemoteGetNowPlayingInfo"});
  partial.setAnswer(InfoDictionary{{kTitle, std::string("Song")}});
  service().start();
  loop().runUntilIdle();
  EXPECT_EQ(logLines(), std::vector<std::string>{"using legacy MediaRemote fallback"});
  EXPECT_EQ(partial.registrations(), 0);
  // Observers are installed although registration was impossible, and the first fetch still brings
  // the title.
  EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), 3u);
  EXPECT_EQ(state().nowPlayingTitle(), "Song");
  // Without the function that sends commands the button has no effect, and the call returns
  // normally.
  service().nextTrack();
  EXPECT_TRUE(partial.sentCommands().empty());
}

}  // namespace
}  // namespace brimlet::testing_support
