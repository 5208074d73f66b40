/*
 * Measures UTF-8 sequences and uses those lengths to turn arbitrary bytes into text fit for a log
 * line. boundedForLog cuts long input at a sequence boundary first and escapes afterwards, so
 * neither a character nor an escape is split.
 */
#include "core/Utf8Text.h"

#include <algorithm>

namespace brimlet {
namespace {

// Goes through unsigned char because plain char may be signed, which would turn bytes from 0x80 up
// into huge values.
unsigned byteAt(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

// Expects one well-formed sequence, never an empty one. C2 80 to C2 9F encode U+0080 to U+009F.
bool isControlCharacter(std::string_view sequence) {
  const unsigned first = byteAt(sequence, 0);
  if (sequence.size() == 1) return (first < 0x20 && first != '\t') || first == 0x7F;
  return sequence.size() == 2 && first == 0xC2 && byteAt(sequence, 1) <= 0x9F;
}

void appendEscapedByte(std::string& out, unsigned byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

// `at` must be below text.size(), since the lead byte is read unchecked.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  const unsigned lead = byteAt(text, at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  const unsigned second = byteAt(text, at + 1);
  if (second < low || second > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if ((byteAt(text, at + k) & 0xC0) != 0x80) return 0;
  return length;
}

std::string printableForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = utf8SequenceLength(text, at);
    if (length == 0) {
      // Skips a single byte, so decoding picks up again at the next one: E2 followed by "A" gives
      // \xE2 and then "A".
      appendEscapedByte(out, byteAt(text, at++));
      continue;
    }
    const auto sequence = text.substr(at, length);
    if (isControlCharacter(sequence))
      for (char c : sequence) appendEscapedByte(out, static_cast<unsigned char>(c));
    else
      out += sequence;
    at += length;
  }
  return out;
}

std::string boundedForLog(std::string_view text) {
  if (text.size() <= kLoggedTextLimit) return printableForLog(text);
  std::size_t cut = 0;
  for (;;) {
    // A malformed byte counts as one; a length of 0 would keep the loop from advancing.
    const std::size_t length = std::max<std::size_t>(1, utf8SequenceLength(text, cut));
    // With cut at 255, a two-byte character would end at 257, so only 255 bytes are kept.
    if (cut + length > kLoggedTextLimit) break;
    cut += length;
  }
  // The limit applies before escaping, so 256 malformed bytes still show as 1024 characters.
  return printableForLog(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace brimlet
