#include "core/Base64.h"

#include <array>

namespace brimlet {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each character of the alphabet; -1 for every other byte.
constexpr auto kValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i + 1 < sizeof kAlphabet; ++i)
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}();

// The 24 bits of four characters, of which the first `significant` count (the rest are
// padding); none when one of those is outside the alphabet.
std::optional<std::uint32_t> decodeGroup(const char* group, std::size_t significant) {
  std::uint32_t bits = 0;
  int invalid = 0;  // negative once any character is
  for (std::size_t k = 0; k < 4; ++k) {
    const int value = k < significant ? kValues[static_cast<unsigned char>(group[k])] : 0;
    invalid |= value;
    bits = (bits << 6) | static_cast<std::uint32_t>(value & 0x3F);
  }
  if (invalid < 0) return std::nullopt;
  return bits;
}

}  // namespace

std::string base64Encode(std::span<const std::byte> bytes) {
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() / 3 * 3;
  char* o = out.data();
  for (std::size_t i = 0; i < whole; i += 3, o += 4) {
    const std::uint32_t group =
        std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    o[0] = kAlphabet[group >> 18];
    o[1] = kAlphabet[(group >> 12) & 0x3F];
    o[2] = kAlphabet[(group >> 6) & 0x3F];
    o[3] = kAlphabet[group & 0x3F];
  }
  const std::size_t rest = bytes.size() - whole;
  if (rest > 0) {
    const std::uint32_t group =
        std::uint32_t{in[whole]} << 16 | (rest == 2 ? std::uint32_t{in[whole + 1]} << 8 : 0);
    o[0] = kAlphabet[group >> 18];
    o[1] = kAlphabet[(group >> 12) & 0x3F];
    if (rest == 2) o[2] = kAlphabet[(group >> 6) & 0x3F];
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // Artwork makes megabytes of it: every byte is written in place.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3);
  std::uint8_t* out = bytes.data();
  for (std::size_t i = 0; i < text.size(); i += 4, out += 3) {
    const bool last = i + 4 == text.size();
    const auto bits = decodeGroup(text.data() + i, last ? 4 - padding : 4);
    if (!bits) return std::nullopt;
    out[0] = static_cast<std::uint8_t>(*bits >> 16);
    out[1] = static_cast<std::uint8_t>(*bits >> 8);
    out[2] = static_cast<std::uint8_t>(*bits);
  }
  bytes.resize(bytes.size() - padding);
  return bytes;
}

}  // namespace brimlet
