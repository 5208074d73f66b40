#include "core/TextTrim.h"
#include "core/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimlet {
namespace {

TEST(Utf8Text, trimmingRemovesWhiteSpaceAndSeparatorsAtBothEndsOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" \t\v\f\r{}\r\n", "{}"},
      {"\u00A0\u1680\u2000\u200A\u3000x y\u2028\u2029\u202F\u205F\u0085", "x y"},
      {"\u200Bx\uFEFF", "\u200Bx\uFEFF"},  // zero-width space and BOM are not white space
      {"\x85x\xA0", "\x85x\xA0"},          // lone continuation bytes are not characters
      {" \xC3 ", "\xC3"},
      {" \r\n\t ", ""},
      {"", ""},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trimWhitespaceAndNewlines(text), trimmed);
}

TEST(Utf8Text, printableFormEscapesControlsAndMalformedBytes) {
  // Tab stays as it is while carriage return is escaped. U+009B is well-formed but a control, so
  // both its bytes are escaped. The explicit length 3 keeps the text from ending at its NUL.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"type\":\"caf\u00e9\"}\ttab", "{\"type\":\"caf\u00e9\"}\ttab"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
      {"\u009B1m", "\\xC2\\x9B1m"},
      {"ok\xFF\xC3(\xF0\x9F\x98", "ok\\xFF\\xC3(\\xF0\\x9F\\x98"},
      {"a\rb", "a\\x0Db"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(printableForLog(text), shown);
}

TEST(Utf8Text, aLongTextIsLoggedAsABoundedPrefixWithItsLength) {
  const std::string e = "\u00e9";  // two bytes
  std::string escapedControls;
  for (int i = 0; i < 256; ++i) escapedControls += "\\x01";
  // The limit is 256 bytes of input, counted before escaping: 300 control bytes show 256 escapes,
  // which is 1024 characters. After 255 letters a two-byte é would end at byte 257, so it is left
  // out whole; after 254 it just fits.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(256, 'a'), std::string(256, 'a')},
      {std::string(10'000'000, 'a'), std::string(256, 'a') + "... (10000000 bytes)"},
      // The cut keeps whole characters: no half of the one that crosses the limit.
      {std::string(255, 'a') + e + "b", std::string(255, 'a') + "... (258 bytes)"},
      {std::string(254, 'a') + e + "b", std::string(254, 'a') + e + "... (257 bytes)"},
      {std::string(300, '\x01'), escapedControls + "... (300 bytes)"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(boundedForLog(text), shown);
}

}  // namespace
}  // namespace brimlet
