/*
 * Checks how MPRIS property dictionaries, written as GVariant text, become MprisPlayerProperties,
 * and how those become the information dictionary with MediaRemote's keys. The helper `updated`
 * parses a text and applies it to fresh properties; the tests then compare the members. Malformed
 * values must read as absent, and a new Metadata must leave nothing of the old track. The last
 * test covers the conversion of a position by itself.
 */
#include "mediaremote/MprisProperties.h"
#include "testing/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform::mediaremote {
namespace {

// Parses a GVariant text such as "{'Metadata': <{'xesam:title': <'A'>}>}".
GVariant* parsed(const char* text) {
  // g_variant_parse returns a full reference, not a floating one, so the caller has to unref it.
  // On bad text the test is marked as failed and null is returned.
  GError* error = nullptr;
  GVariant* value = g_variant_parse(G_VARIANT_TYPE_VARDICT, text, nullptr, nullptr, &error);
  EXPECT_NE(value, nullptr) << (error ? error->message : "");
  if (error) g_error_free(error);
  return value;
}

MprisPlayerProperties updated(const char* text) {
  MprisPlayerProperties p;
  // Starts from default properties, so what a test sees comes from this one update or from the
  // defaults.
  GVariant* changes = parsed(text);
  p.update(changes);
  if (changes) g_variant_unref(changes);
  return p;
}

TEST(MprisPlayerProperties, readsTheTrackTheStatusAndTheRate) {
  const auto p = updated(
      "{'Metadata': <{'xesam:title': <'Blue'>, 'xesam:artist': <['Joni', 'Other']>, "
      "'xesam:album': <'Blue'>, 'mpris:length': <int64 215500000>, "
      "'mpris:artUrl': <'file:///tmp/a%20b.png'>}>, 'PlaybackStatus': <'Playing'>, "
      "'Rate': <1.5>}");
  // Of several artists the first is kept. The length is in microseconds: 215500000 / 1000000 =
  // 215.5 seconds, which a double holds exactly, so a plain comparison works. The artwork URL
  // stays escaped as it came.
  EXPECT_EQ(p.title, "Blue");
  EXPECT_EQ(p.artist, "Joni");
  EXPECT_EQ(p.album, "Blue");
  EXPECT_EQ(p.durationSeconds, 215.5);
  EXPECT_EQ(p.artUrl, "file:///tmp/a%20b.png");
  EXPECT_EQ(p.status, MprisPlayerProperties::Status::playing);
  EXPECT_EQ(p.rate, 1.5);
}

struct Malformed {
  const char* what;
  const char* changes;
};

void PrintTo(const Malformed& c, std::ostream* os) {
  *os << c.what;
}

// Runs one update per case. A case may spoil several members at once, since each is expected to be
// dropped by itself.
class MalformedProperties : public testing::TestWithParam<Malformed> {};

// Each of these gives no title, artist, album or length, a stopped player and no rate, so the
// service shows nothing playing rather than garbage.
TEST_P(MalformedProperties, countAsAbsent) {
  const auto p = updated(GetParam().changes);
  EXPECT_EQ(p.title, std::nullopt);
  EXPECT_EQ(p.artist, std::nullopt);
  EXPECT_EQ(p.album, std::nullopt);
  EXPECT_EQ(p.durationSeconds, std::nullopt);
  EXPECT_EQ(p.status, MprisPlayerProperties::Status::stopped);
  EXPECT_EQ(p.rate, std::nullopt);
}

// The huge length is the largest uint64, beyond what an int64 holds, so a careless conversion
// would turn it into -1. The empty artist list is written @as [] because the parser cannot infer
// the element type of an empty array.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedProperties,
    testing::Values(
        Malformed{"wrong types",
                  "{'Metadata': <{'xesam:title': <7>, 'xesam:artist': <[1, 2]>, "
                  "'xesam:album': <true>, 'mpris:length': <'215'>}>, 'PlaybackStatus': <3>, "
                  "'Rate': <'fast'>}"},
        Malformed{"metadata that is no dictionary", "{'Metadata': <'Blue'>}"},
        Malformed{"a missing title and no artists", "{'Metadata': <{'xesam:artist': <@as []>}>}"},
        Malformed{"a negative length and rate",
                  "{'Metadata': <{'mpris:length': <int64 -1>}>, 'Rate': <-1.0>}"},
        Malformed{"a huge length",
                  "{'Metadata': <{'mpris:length': <uint64 18446744073709551615>}>}"},
        Malformed{"a non-finite length and rate",
                  "{'Metadata': <{'mpris:length': <inf>}>, 'Rate': <nan>}"},
        Malformed{"an unknown status", "{'PlaybackStatus': <'Buffering'>}"}),
    platform::testcases::namedBy(&Malformed::what));

// Metadata is replaced as a whole, not merged: the second one names only a title, so the album "B"
// and the length of the first must go.
TEST(MprisPlayerProperties, aNewTrackReplacesEveryMemberOfTheOldOne) {
  MprisPlayerProperties p;
  GVariant* first = parsed(
      "{'Metadata': <{'xesam:title': <'A'>, 'xesam:album': <'B'>, 'mpris:length': <int64 1>}>}");
  GVariant* second = parsed("{'Metadata': <{'xesam:title': <'C'>}>, 'Rate': <2.0>}");
  p.update(first);
  p.update(second);
  EXPECT_EQ(p.title, "C");
  EXPECT_EQ(p.album, std::nullopt);
  EXPECT_EQ(p.durationSeconds, std::nullopt);
  EXPECT_EQ(p.rate, 2.0);
  g_variant_unref(first);
  g_variant_unref(second);
}

// The any_casts are part of the check: they throw unless the value has exactly the type named, so
// a duration stored as an integer would fail even if its number were right.
TEST(MprisInformation, mapsOntoMediaRemotesKeysWithRateZeroUnlessPlaying) {
  auto p = updated(
      "{'Metadata': <{'xesam:title': <'Blue'>, 'mpris:length': <int64 200000000>}>, "
      "'PlaybackStatus': <'Paused'>, 'Rate': <1.0>}");
  const Date readAt{1000};
  auto info = mprisInformation(p, 12.5, readAt, ByteBuffer{1, 2});
  EXPECT_EQ(std::any_cast<std::string>(info.at("kMRMediaRemoteNowPlayingInfoTitle")), "Blue");
  EXPECT_EQ(std::any_cast<double>(info.at("kMRMediaRemoteNowPlayingInfoDuration")), 200);
  EXPECT_EQ(std::any_cast<double>(info.at("kMRMediaRemoteNowPlayingInfoElapsedTime")), 12.5);
  EXPECT_EQ(std::any_cast<Date>(info.at("kMRMediaRemoteNowPlayingInfoTimestamp")), readAt);
  // The player states a rate of 1.0 but is paused, and the status wins: 0 is reported.
  EXPECT_EQ(std::any_cast<double>(info.at("kMRMediaRemoteNowPlayingInfoPlaybackRate")), 0);
  EXPECT_EQ(std::any_cast<ByteBuffer>(info.at("kMRMediaRemoteNowPlayingInfoArtworkData")),
            (ByteBuffer{1, 2}));
  // A member the player did not give has no key at all, rather than an empty value; the same holds
  // below for the elapsed time and the artwork.
  EXPECT_FALSE(info.contains("kMRMediaRemoteNowPlayingInfoArtist"));

  // The same properties, now playing: the stated rate of 1.0 comes through.
  p.status = MprisPlayerProperties::Status::playing;
  info = mprisInformation(p, std::nullopt, readAt, std::nullopt);
  EXPECT_EQ(std::any_cast<double>(info.at("kMRMediaRemoteNowPlayingInfoPlaybackRate")), 1);
  EXPECT_FALSE(info.contains("kMRMediaRemoteNowPlayingInfoElapsedTime"));
  EXPECT_FALSE(info.contains("kMRMediaRemoteNowPlayingInfoArtworkData"));
  p.rate.reset();  // a player that plays without saying how fast plays at normal speed
  info = mprisInformation(p, std::nullopt, readAt, std::nullopt);
  EXPECT_EQ(std::any_cast<double>(info.at("kMRMediaRemoteNowPlayingInfoPlaybackRate")), 1);
}

TEST(MprisPositionSeconds, isMicrosecondsOfAnIntegerAndNothingElse) {
  // g_variant_new_* return floating references; sinking them makes the array their owner until the
  // loop at the end.
  GVariant* values[] = {g_variant_ref_sink(g_variant_new_int64(1500000)),
                        g_variant_ref_sink(g_variant_new_string("1.5")),
                        g_variant_ref_sink(g_variant_new_int64(-3))};
  // 1500000 microseconds are 1.5 seconds. The text "1.5", a negative number and a null pointer all
  // give no position.
  EXPECT_EQ(mprisPositionSeconds(values[0]), 1.5);
  EXPECT_EQ(mprisPositionSeconds(values[1]), std::nullopt);
  EXPECT_EQ(mprisPositionSeconds(values[2]), std::nullopt);
  EXPECT_EQ(mprisPositionSeconds(nullptr), std::nullopt);
  for (GVariant* v : values) g_variant_unref(v);
}

}  // namespace
}  // namespace platform::mediaremote
