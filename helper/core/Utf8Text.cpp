/*
 * Walks outside text one UTF-8 sequence at a time to make it printable; the bounded form picks its
 * cut first, then escapes only that prefix.
 */
#include "core/Utf8Text.h"

#include <algorithm>

#include "text/Utf8.h"

namespace brimlet {
namespace {

unsigned byteAt(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

bool isControlCharacter(std::string_view sequence) {
  const unsigned first = byteAt(sequence, 0);
  if (sequence.size() == 1) return (first < 0x20 && first != '\t') || first == 0x7F;
  // C1 controls U+0080 to U+009F are encoded as C2 80 to C2 9F, so U+0085 prints as \xC2\x85.
  return sequence.size() == 2 && first == 0xC2 && byteAt(sequence, 1) <= 0x9F;
}

void appendEscapedByte(std::string& out, unsigned byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string printableForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = platform::utf8SequenceLength(text, at);
    if (length == 0) {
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
    // A malformed byte has length 0 and counts as one here; a zero step would loop forever.
    const std::size_t length = std::max<std::size_t>(1, platform::utf8SequenceLength(text, cut));
    // After 255 ASCII bytes a two-byte character would reach 257, so the cut stays at 255.
    if (cut + length > kLoggedTextLimit) break;
    cut += length;
  }
  // The limit counts input bytes, so 256 one-byte controls still print as 1024 characters.
  return printableForLog(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace brimlet
