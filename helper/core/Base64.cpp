#include "core/Base64.h"

#include <cstdint>

namespace brimlet {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

unsigned at(std::span<const std::byte> bytes, std::size_t i) {
  return std::to_integer<unsigned>(bytes[i]);
}
}  // namespace

std::string base64Encode(std::span<const std::byte> bytes) {
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  char* o = out.data();
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = at(bytes, i) << 16 | at(bytes, i + 1) << 8 | at(bytes, i + 2);
    *o++ = kAlphabet[group >> 18];
    *o++ = kAlphabet[(group >> 12) & 0x3F];
    *o++ = kAlphabet[(group >> 6) & 0x3F];
    *o++ = kAlphabet[group & 0x3F];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    const std::uint32_t group = at(bytes, i) << 16 | (rest == 2 ? at(bytes, i + 1) << 8 : 0);
    *o++ = kAlphabet[group >> 18];
    *o++ = kAlphabet[(group >> 12) & 0x3F];
    if (rest == 2) *o = kAlphabet[(group >> 6) & 0x3F];
  }
  return out;
}

}  // namespace brimlet
