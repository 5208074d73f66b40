/*
 * Pins down how an outgoing event becomes one line of JSON text. A table fixes member order,
 * omission and escaping down to the byte, and a second test covers levels that JSON cannot
 * express. The last test feeds the encoder's output to an independent JSON parser and compares
 * decoded values, so it can sweep over a thousand strings without spelling out their encodings.
 * The tests call encodeEvent directly and share no state.
 */
#include "core/EventEncoder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace brimlet {
namespace {

using E = HelperEventType;

struct EncodeCase {
  const char* name;
  OutgoingEvent event;
  std::string expected;
};

TEST(EventEncoder, writesMembersInOrderAndLeavesAbsentOnesOut) {
  const std::vector<EncodeCase> cases = {
      {"ready alone", {.type = E::ready}, R"({"type":"ready"})"},
      {"session level without a session id",
       {.type = E::audioLevel, .captureMode = HelperCaptureMode::session, .level = 0.25},
       R"({"type":"audioLevel","captureMode":"session","level":0.25})"},
      {"refused microphone in the composer",
       {.type = E::permissionDenied,
        .sessionId = "s1",
        .captureMode = HelperCaptureMode::orbyPrompt,
        .message = "Microphone access denied",
        .canRequest = false},
       R"({"type":"permissionDenied","sessionId":"s1","captureMode":"orby-prompt","message":"Microphone access denied","canRequest":false})"},
      {"every member, given out of order",
       {.type = E::audioChunk,
        .sessionId = "s",
        .taskId = "t",
        .prompt = "p",
        .captureMode = HelperCaptureMode::session,
        .chunk = "AAE=",
        .level = 1.0,
        .message = "m",
        .canRequest = true},
       R"({"type":"audioChunk","sessionId":"s","taskId":"t","prompt":"p","captureMode":"session","chunk":"AAE=","level":1,"message":"m","canRequest":true})"},
      {"escapes that keep the line one line",
       {.type = E::orbyPromptSubmitted,
        .prompt = "say \"hi\" \\ \n\r\t\b\f\x01\x1F caf\u00e9 \U0001F600"},
       R"({"type":"orbyPromptSubmitted","prompt":"say \"hi\" \\ \n\r\t\b\f\u0001\u001f caf)"
       "\u00e9 \U0001F600\"}"},
      {"malformed bytes become replacement characters",
       {.type = E::taskTapped,
        .taskId = "a\xFF"
                  "b\xC3"},
       "{\"type\":\"taskTapped\",\"taskId\":\"a\uFFFDb\uFFFD\"}"},
      {"an empty string is still present",
       {.type = E::closed, .sessionId = ""},
       R"({"type":"closed","sessionId":""})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The result can be empty, so it is compared whole: an event that failed to encode shows up as
    // a mismatch and is never dereferenced.
    EXPECT_EQ(encodeEvent(c.event), c.expected);
  }
}

TEST(EventEncoder, aLevelThatIsNotFiniteHasNoEncoding) {
  // JSON has no number for NaN or infinity. The whole event is refused, rather than sent with its
  // level left out.
  for (double level : {std::nan(""), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(encodeEvent({.type = E::audioLevel, .level = level}).has_value()) << level;
}

TEST(EventEncoder, aJsonReaderReadsBackEveryStringAndLevel) {
  // Special characters at every offset within a word, so the fast path meets each alignment.
  std::vector<std::string> texts;
  // 128 codes at 10 offsets give 1280 strings. Code 0 is appended as a char, so it becomes a real
  // character in the middle of the string and does not end it.
  for (int c = 0; c < 0x80; ++c)
    for (int offset = 0; offset < 10; ++offset)
      texts.push_back(std::string(offset, 'x') + static_cast<char>(c) + "0123456789abcdef");
  // Covers UTF-8 sequences of two, three and four bytes, and DEL, which JSON does not require to
  // be escaped.
  texts.push_back("\u00e9\u20ac\U0001F600\u2028\u2029\x7F");
  for (const auto& text : texts) {
    const auto line = encodeEvent({.type = E::orbyPromptSubmitted, .prompt = text});
    ASSERT_TRUE(line.has_value());
    // A line break in the prompt must leave as an escape, since a raw one would split the event in
    // two.
    EXPECT_EQ(line->find_first_of("\n\r"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(*line).at("prompt"), text);
  }
  // 5e-324 is the smallest positive double. The comparison is exact, so the printed digits must be
  // enough to recover the same value.
  for (double level : {0.1, 1e-300, 5e-324, 123456.789, -0.0, 0.999999999999, 1e21}) {
    const auto line = encodeEvent({.type = E::audioLevel, .level = level});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(nlohmann::json::parse(*line).at("level").get<double>(), level) << *line;
  }
}

}  // namespace
}  // namespace brimlet
