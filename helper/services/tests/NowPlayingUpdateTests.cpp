/*
 * Checks the decoding of one adapter line into an update whose payload members are optional. A
 * good line gives an update; a bad one gives none and an error text that says why. Ill-formed
 * UTF-8 in the input is repaired before parsing, and the error text must be valid too, although
 * the parser can quote half a character.
 */
#include "services/NowPlayingUpdate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "text/Utf8.h"

namespace brimlet::nowplaying {
namespace {

TEST(NowPlayingUpdate, decodesEveryPayloadMemberAndIgnoresOtherKeys) {
  const auto decoded = decodeNowPlayingUpdate(R"({"type":"data","payload":{
      "title":"Song","artist":"Band","album":"Record","duration":215,"elapsedTime":12.5,
      "artworkData":"QUJD","timestamp":"2025-03-01T10:15:30Z","playbackRate":1,"playing":true,
      "parentApplicationBundleIdentifier":"com.example.parent",
      "bundleIdentifier":"com.example.player","unknown":[1,2]}})");
  ASSERT_TRUE(decoded.update) << decoded.error;
  const auto& p = decoded.update->payload;
  EXPECT_EQ(p.title, "Song");
  EXPECT_EQ(p.artist, "Band");
  EXPECT_EQ(p.album, "Record");
  EXPECT_EQ(p.duration, 215.0);
  EXPECT_EQ(p.elapsedTime, 12.5);
  EXPECT_EQ(p.artworkData, "QUJD");
  EXPECT_EQ(p.timestamp, "2025-03-01T10:15:30Z");
  EXPECT_EQ(p.playbackRate, 1.0);
  EXPECT_EQ(p.playing, true);
  EXPECT_EQ(p.parentApplicationBundleIdentifier, "com.example.parent");
  EXPECT_EQ(p.bundleIdentifier, "com.example.player");
}

// Null and a missing key come out the same, so later steps need just one test for an absent
// member.
TEST(NowPlayingUpdate, missingAndNullMembersStayEmpty) {
  for (const char* line :
       {R"({"payload":{}})", R"({"payload":{"title":null,"duration":null,"playing":null}})"}) {
    SCOPED_TRACE(line);
    const auto decoded = decodeNowPlayingUpdate(line);
    ASSERT_TRUE(decoded.update) << decoded.error;
    EXPECT_EQ(decoded.update->payload.title, std::nullopt);
    EXPECT_EQ(decoded.update->payload.duration, std::nullopt);
    EXPECT_EQ(decoded.update->payload.playing, std::nullopt);
  }
}

TEST(NowPlayingUpdate, repairsIllFormedUtf8InsteadOfLosingTheUpdate) {
  // Not a raw literal, since that would keep the \xe9 escape as plain text. E9 opens a three-byte
  // character that doesn't continue, and F0 9F is the start of a four-byte one; each broken run
  // becomes one U+FFFD, not one per byte.
  const auto decoded =
      decodeNowPlayingUpdate("{\"payload\":{\"title\":\"Caf\xe9\",\"album\":\"\xf0\x9f\"}}");
  ASSERT_TRUE(decoded.update) << decoded.error;
  EXPECT_EQ(decoded.update->payload.title, "Caf\uFFFD");
  EXPECT_EQ(decoded.update->payload.album, "\uFFFD");
}

// The stray C3 is replaced before parsing, while E2 82 AC is a valid euro sign and stays. In both
// cases the single quoted byte is ill-formed on its own, so the message needs a repair of its own.
TEST(NowPlayingUpdate, saysWhyALineFailsInValidUtf8) {
  // The parser stops on the first byte of the replacement character and quotes just that byte.
  for (const char* line : {"{\"payload\": \xc3}", "{\"payload\": \xe2\x82\xac}"}) {
    SCOPED_TRACE(line);
    const auto decoded = decodeNowPlayingUpdate(line);
    EXPECT_EQ(decoded.update, std::nullopt);
    EXPECT_THAT(decoded.error, testing::HasSubstr("invalid literal"));
    EXPECT_TRUE(platform::isValidUtf8(decoded.error)) << decoded.error;
  }
}

struct BadLine {
  const char* line;
  const char* error;
};

void PrintTo(const BadLine& c, std::ostream* os) {
  *os << c.line;
}

class NowPlayingUpdateFailure : public testing::TestWithParam<BadLine> {};

// One member of the wrong type fails the line, so no half-filled update gets through.
TEST_P(NowPlayingUpdateFailure, failsTheWholeLineAndSaysWhy) {
  const auto decoded = decodeNowPlayingUpdate(GetParam().line);
  EXPECT_EQ(decoded.update, std::nullopt);
  EXPECT_EQ(decoded.error, GetParam().error);
}

// Null counts as no payload, but a string is a payload of the wrong type. The word trailing begins
// like the literal true and fails at its third letter, the a in column 18. 1e400 is beyond the
// largest double, about 1.8e308, and is an error rather than infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, NowPlayingUpdateFailure,
    testing::Values(
        BadLine{R"({"payload":{"duration":"215"}})",
                R"("duration" of the payload is not a number)"},
        BadLine{R"({"payload":{"title":5}})", R"("title" of the payload is not a string)"},
        BadLine{R"({"payload":{"playing":1}})", R"("playing" of the payload is not a boolean)"},
        BadLine{R"({"payload":{"playbackRate":true}})",
                R"("playbackRate" of the payload is not a number)"},
        BadLine{R"({"payload":{"artworkData":["QUJD"]}})",
                R"("artworkData" of the payload is not a string)"},
        BadLine{R"({"payload":null})", R"(no "payload")"},
        BadLine{R"({"other":{}})", R"(no "payload")"},
        BadLine{R"({"payload":"x"})", R"("payload" is not an object)"},
        BadLine{R"([{"payload":{}}])", "the line is not a JSON object"},
        BadLine{R"({"payload":{}} trailing)",
                "parse error at line 1, column 18: syntax error while parsing value - invalid "
                "literal; last read: '\"payload\":{}} tra'; expected end of input"},
        BadLine{R"({"payload":{"duration":1e400}})", "number overflow parsing '1e400'"}));

}  // namespace
}  // namespace brimlet::nowplaying
