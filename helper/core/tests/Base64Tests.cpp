/*
 * Checks Base64 in both directions against known texts, the full alphabet, raw samples and
 * malformed input. Encoding takes a span of bytes, so the tests view their text or numbers as
 * bytes first. Decoding is strict and returns no value for a bad text, which differs from the
 * empty result for an empty text.
 */
#include "core/Base64.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brimlet {
namespace {

std::string encodeText(std::string_view text) {
  return base64Encode(std::as_bytes(std::span(text.data(), text.size())));
}

TEST(Base64, matchesTheStandardVectors) {
  const std::vector<std::pair<std::string, std::string>> vectors = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [text, encoded] : vectors) EXPECT_EQ(encodeText(text), encoded);
}

TEST(Base64, usesEveryLetterOfTheAlphabetInOrder) {
  // 48 bytes whose 6-bit groups count 0..63.
  std::vector<std::uint8_t> bytes;
  // Each pass packs four 6-bit groups into three bytes. The first has groups 0, 1, 2, 3, hence
  // bits 0x001083, bytes 00 10 83 and the text "ABCD".
  for (unsigned group = 0; group < 64; group += 4) {
    const unsigned bits = group << 18 | (group + 1) << 12 | (group + 2) << 6 | (group + 3);
    bytes.insert(bytes.end(),
                 {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                  static_cast<std::uint8_t>(bits)});
  }
  EXPECT_EQ(base64Encode(std::as_bytes(std::span(bytes))),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

TEST(Base64, encodesSamplesAsTheirLittleEndianBytes) {
  const std::array<std::int16_t, 2> samples = {1, -2};  // 01 00 FE FF
  // The bytes are taken in memory order, so the expected text presumes a little-endian machine.
  EXPECT_EQ(base64Encode(std::as_bytes(std::span(samples))), "AQD+/w==");
}

TEST(Base64, decodesOnlyPaddedTextOfTheStandardAlphabet) {
  using Bytes = std::vector<std::uint8_t>;
  EXPECT_EQ(base64Decode("QUJD"), (Bytes{'A', 'B', 'C'}));
  EXPECT_EQ(base64Decode("QUI="), (Bytes{'A', 'B'}));
  EXPECT_EQ(base64Decode("QQ=="), (Bytes{'A'}));
  EXPECT_EQ(base64Decode("+/+/"), (Bytes{0xfb, 0xff, 0xbf}));
  EXPECT_EQ(base64Decode(""), Bytes{});
  for (const char* bad : {"QUJ", "QU\nJD", "QUJD\n", "QUJ-", "QU_D", "QQ",
                          "Q===", "====", "QQ==QUJD", "QU=D", " QUJD"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(base64Decode(bad), std::nullopt);
  }
}

TEST(Base64, decodesWhatItEncodesForEveryLengthOfTheLastGroup) {
  std::vector<std::uint8_t> bytes;
  // Lengths 0 to 259 cover all three paddings many times. The factor 37 is odd, so 256 successive
  // bytes are all different.
  for (int i = 0; i < 260; ++i) {
    const auto decoded = base64Decode(base64Encode(std::as_bytes(std::span(bytes))));
    ASSERT_TRUE(decoded) << bytes.size();
    EXPECT_EQ(*decoded, bytes);
    bytes.push_back(static_cast<std::uint8_t>(i * 37));
  }
}

}  // namespace
}  // namespace brimlet
