/*
 * Checks how a now-playing snapshot is built from its two sources. Adapter cases start as JSON
 * text and go through decodeNowPlayingUpdate and then snapshotFromAdapter, so they cover missing
 * and null members on the way. Legacy cases pass an InfoDictionary of loosely typed values
 * straight to snapshotFromLegacyInfo. Both paths get the same fixed kNow, and both must end in
 * trimmed text and in numbers that are finite and not negative.
 */
#include "services/NowPlayingSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brimlet::nowplaying {
namespace {

using platform::Date;
using platform::mediaremote::ByteBuffer;
using platform::mediaremote::InfoDictionary;
using platform::mediaremote::Number;

// Far from the timestamps in the payloads, so equality with it proves that the fallback to now was
// taken.
const Date kNow = Date::fromUnix(1'800'000'000.0);

// A failed decode is recorded by EXPECT_TRUE, and an empty payload then stands in so that the
// empty optional is not read. ASSERT_TRUE can't be used here, because it needs a function that
// returns void.
NowPlayingSnapshot fromLine(const std::string& payload) {
  const auto decoded = decodeNowPlayingUpdate(R"({"payload":)" + payload + "}");
  EXPECT_TRUE(decoded.update) << decoded.error;
  return snapshotFromAdapter(decoded.update ? decoded.update->payload : NowPlayingPayload{}, kNow);
}

struct PlayingCase {
  const char* name;
  const char* payload;
  bool isPlaying;
  double rate;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; failures then show the case name instead of raw bytes.
void PrintTo(const PlayingCase& c, std::ostream* os) {
  *os << c.name;
}

class AdapterPlaying : public testing::TestWithParam<PlayingCase> {};

// While playing, a rate that is missing, zero or negative becomes 1, and a paused track at rate 1
// stays at 1. Without the flag the rate decides: 0.5 means playing, no rate means paused at 0.
TEST_P(AdapterPlaying, aPlayingTrackAlwaysMovesAndAPausedOneKeepsItsRate) {
  const auto s = fromLine(GetParam().payload);
  EXPECT_EQ(s.isPlaying, GetParam().isPlaying);
  EXPECT_EQ(s.rate, GetParam().rate);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdapterPlaying,
    testing::Values(
        PlayingCase{"playingAtRateZero", R"({"playing":true,"playbackRate":0})", true, 1},
        PlayingCase{"playingWithoutRate", R"({"playing":true})", true, 1},
        PlayingCase{"playingNegativeRate", R"({"playing":true,"playbackRate":-2})", true, 1},
        PlayingCase{"pausedAtRateOne", R"({"playing":false,"playbackRate":1})", false, 1},
        PlayingCase{"rateAloneMeansPlaying", R"({"playbackRate":0.5})", true, 0.5},
        PlayingCase{"nothingMeansPaused", R"({})", false, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AdapterSnapshot, emptyPayloadGivesAnEmptySnapshotMeasuredNow) {
  const auto s = fromLine("{}");
  EXPECT_FALSE(s.hasContent());
  EXPECT_EQ(s.title, "");
  EXPECT_EQ(s.bundleIdentifier, "");
  EXPECT_EQ(s.duration, 0);
  EXPECT_EQ(s.timestamp, kNow);
}

TEST(AdapterSnapshot, trimsTextAndClampsNumbersToFiniteValuesOfZeroOrMore) {
  const auto s = fromLine(
      R"({"title":"  Song\n","artist":"\tBand ","album":" ","duration":-5,"elapsedTime":7.5})");
  EXPECT_EQ(s.title, "Song");
  EXPECT_EQ(s.artist, "Band");
  EXPECT_EQ(s.album, "");
  EXPECT_EQ(s.duration, 0);
  EXPECT_EQ(s.elapsed, 7.5);
  EXPECT_TRUE(s.hasContent());

  // JSON has no infinity or NaN, so this part fills the payload by hand. The infinite rate ends as
  // 0 and the track as paused, so the cleaned rate decides, not the raw one.
  const double inf = std::numeric_limits<double>::infinity();
  NowPlayingPayload infinite;
  infinite.duration = inf;
  infinite.elapsedTime = std::nan("");
  infinite.playbackRate = inf;
  const auto fromDecoder = snapshotFromAdapter(infinite, kNow);
  EXPECT_EQ(fromDecoder.duration, 0);
  EXPECT_EQ(fromDecoder.elapsed, 0);
  EXPECT_EQ(fromDecoder.rate, 0);
  EXPECT_FALSE(fromDecoder.isPlaying);
}

TEST(AdapterSnapshot, timestampIsTheReportedOneOrElseNow) {
  EXPECT_EQ(fromLine(R"({"timestamp":"2025-03-01T10:15:30Z"})").timestamp,
            Date::fromUnix(1740824130));
  EXPECT_EQ(fromLine(R"({"timestamp":"2025-03-01T10:15:30.250Z"})").timestamp, kNow);
}

// QUJD is base64 for ABC. A newline at the end goes with the trimming, but one inside the text
// makes the decoding fail, and then there is no artwork at all rather than a partial one.
TEST(AdapterSnapshot, artworkIsTrimmedThenStrictlyDecoded) {
  EXPECT_EQ(fromLine(R"({"artworkData":"QUJD\n"})").artworkData, (ByteBuffer{'A', 'B', 'C'}));
  EXPECT_EQ(fromLine(R"({"artworkData":"QU\nJD"})").artworkData, std::nullopt);
  EXPECT_EQ(fromLine(R"({"artworkData":"not base64"})").artworkData, std::nullopt);
  EXPECT_EQ(fromLine(R"({})").artworkData, std::nullopt);
}

// Presence of the key counts, not its content: an empty parent identifier hides com.b, while null
// decodes as a missing member and lets com.b through.
TEST(AdapterSnapshot, parentApplicationWinsWheneverItsKeyIsThere) {
  EXPECT_EQ(fromLine(R"({"parentApplicationBundleIdentifier":"","bundleIdentifier":"com.b"})")
                .bundleIdentifier,
            "");
  EXPECT_EQ(
      fromLine(R"({"parentApplicationBundleIdentifier":" com.p ","bundleIdentifier":"com.b"})")
          .bundleIdentifier,
      "com.p");
  EXPECT_EQ(fromLine(R"({"bundleIdentifier":" com.b\n"})").bundleIdentifier, "com.b");
  EXPECT_EQ(fromLine(R"({"parentApplicationBundleIdentifier":null,"bundleIdentifier":"com.b"})")
                .bundleIdentifier,
            "com.b");
}

struct LegacyCase {
  const char* name;
  InfoDictionary info;
  double duration;
  double rate;
  bool isPlaying;
};

void PrintTo(const LegacyCase& c, std::ostream* os) {
  *os << c.name;
}

class LegacyInfo : public testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyInfo, readsNumbersOfAnyKindAndPlaysWhenTheRateIsAboveZero) {
  const auto s = snapshotFromLegacyInfo(GetParam().info, kNow);
  EXPECT_EQ(s.duration, GetParam().duration);
  EXPECT_EQ(s.rate, GetParam().rate);
  EXPECT_EQ(s.isPlaying, GetParam().isPlaying);
}

const char* const kDuration = "kMRMediaRemoteNowPlayingInfoDuration";
const char* const kRate = "kMRMediaRemoteNowPlayingInfoPlaybackRate";

// Strings are parsed first and limited afterwards: "215.5" gives 215.5, while "inf" ends as 0 just
// like the infinite double. A negative rate becomes 0 and so means paused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyInfo,
    testing::Values(
        LegacyCase{"empty", {}, 0, 0, false}, LegacyCase{"rateZero", {{kRate, 0.0}}, 0, 0, false},
        LegacyCase{"rateOne", {{kRate, Number(1.0)}}, 0, 1, true},
        LegacyCase{"negativeRate", {{kRate, -1.0}}, 0, 0, false},
        LegacyCase{"durationString", {{kDuration, std::string("215.5")}}, 215.5, 0, false},
        LegacyCase{"durationWord", {{kDuration, std::string("long")}}, 0, 0, false},
        LegacyCase{"durationInfinityString", {{kDuration, std::string("inf")}}, 0, 0, false},
        LegacyCase{"durationNaNString", {{kDuration, std::string("nan")}}, 0, 0, false},
        LegacyCase{"durationInfinity",
                   {{kDuration, std::numeric_limits<double>::infinity()}},
                   0,
                   0,
                   false},
        LegacyCase{"durationInt", {{kDuration, 200}}, 200, 0, false},
        LegacyCase{"rateString", {{kRate, std::string("1.5")}}, 0, 1.5, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Text is taken from strings alone, so the artist 12 gives an empty name, while the elapsed time
// "-3" is read as a number and then raised to 0. Artwork must be a byte buffer: the same QUJD that
// the adapter path decodes is ignored here and doesn't count as content.
TEST(LegacyInfo, readsTextArtworkBuffersOnlyAndNeverAnApplication) {
  const auto s =
      snapshotFromLegacyInfo({{"kMRMediaRemoteNowPlayingInfoTitle", std::string(" Song ")},
                              {"kMRMediaRemoteNowPlayingInfoArtist", 12},
                              {"kMRMediaRemoteNowPlayingInfoAlbum", std::string("Record")},
                              {"kMRMediaRemoteNowPlayingInfoElapsedTime", std::string("-3")},
                              {"kMRMediaRemoteNowPlayingInfoArtworkData", ByteBuffer{1, 2, 3}}},
                             kNow);
  EXPECT_EQ(s.title, "Song");
  EXPECT_EQ(s.artist, "");
  EXPECT_EQ(s.album, "Record");
  EXPECT_EQ(s.elapsed, 0);
  EXPECT_EQ(s.artworkData, (ByteBuffer{1, 2, 3}));
  EXPECT_EQ(s.bundleIdentifier, "");
  EXPECT_EQ(s.timestamp, kNow);

  const auto textArtwork = snapshotFromLegacyInfo(
      {{"kMRMediaRemoteNowPlayingInfoArtworkData", std::string("QUJD")}}, kNow);
  EXPECT_EQ(textArtwork.artworkData, std::nullopt);
  EXPECT_FALSE(textArtwork.hasContent());
}

}  // namespace
}  // namespace brimlet::nowplaying
