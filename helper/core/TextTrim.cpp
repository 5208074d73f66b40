/*
 * Trims white space from UTF-8 text by decoding one character at a time, first from the front and
 * then from the back, until an end holds something else. A malformed sequence decodes to nothing,
 * which stops the trimming at that end. The result is a view into the caller's bytes, so it is
 * valid only as long as they are.
 */
#include "core/TextTrim.h"

#include <cstddef>
#include <optional>

namespace brimlet {
namespace {

struct Decoded {
  char32_t codePoint;
  std::size_t length;
};

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The well-formed UTF-8 sequence that starts `text`; none when it is not one.
std::optional<Decoded> decodeFirst(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length;
  char32_t value;
  // The smallest code point that needs this length. It rejects overlong forms: C0 A0 would decode
  // to 0x20, which is below 0x80, so it is not taken for a space.
  char32_t minimum;
  if (lead < 0x80) return Decoded{lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!isContinuation(byte)) return std::nullopt;
    // Each continuation byte adds six bits: E3 80 80 goes from 0x3 to 0xC0 to 0x3000.
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return std::nullopt;
  return Decoded{value, length};
}

// The well-formed UTF-8 sequence that ends `text`; none when it is not one.
std::optional<Decoded> decodeLast(std::string_view text) {
  std::size_t start = text.size();
  // Steps back over continuation bytes to a possible lead byte, four bytes at most.
  while (start > 0 && text.size() - start < 4) {
    --start;
    if (!isContinuation(static_cast<unsigned char>(text[start]))) break;
  }
  const auto decoded = decodeFirst(text.substr(start));
  // The sequence must reach the very end: in "a" followed by a stray 0x80, "a" decodes but leaves
  // a byte over.
  if (!decoded || start + decoded->length != text.size()) return std::nullopt;
  return decoded;
}

}  // namespace

bool isWhitespaceOrNewline(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::string_view trimWhitespaceAndNewlines(std::string_view text) {
  while (true) {
    const auto first = decodeFirst(text);
    if (!first || !isWhitespaceOrNewline(first->codePoint)) break;
    text.remove_prefix(first->length);
  }
  while (true) {
    const auto last = decodeLast(text);
    if (!last || !isWhitespaceOrNewline(last->codePoint)) break;
    text.remove_suffix(last->length);
  }
  return text;
}

}  // namespace brimlet
