/*
 * Checks, measures, shortens and repairs UTF-8. One decoder, sequenceLength, judges a single
 * sequence, and the validity check and the repair both walk the bytes with it, moving on by the
 * length it returns. On ill-formed input the repair moves on by the subpart length instead, so it
 * resumes at the first byte that did not fit.
 */
#include "text/Utf8.h"

#include <cstddef>

namespace platform {
namespace {

// Length of the well-formed sequence at `at`, or 0 when it is ill-formed; `*subpart` is then
// how many bytes make up its maximal invalid subpart (at least 1).
std::size_t sequenceLength(std::string_view bytes, std::size_t at, std::size_t* subpart) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  *subpart = 1;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  // C0 and C1 are left out because they could only start overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Running out of input keeps the subpart counted so far: E2 82 at the end gives 2, which
    // becomes one replacement.
    if (at + i >= bytes.size()) return 0;
    const unsigned char next = byte(at + i);
    const bool inRange = i == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
    // The byte that does not fit is not counted. In F0 9F 98 followed by "z" the subpart is 3, so
    // "z" is read afresh and kept.
    if (!inRange) return 0;
    *subpart = i + 1;
  }
  return length;
}

}  // namespace

// `at` must be less than the size of `bytes`, since the lead byte is read unconditionally.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at) {
  std::size_t subpart = 0;
  return sequenceLength(bytes, at, &subpart);
}

std::string_view utf8Head(std::string_view text, std::size_t bytes) {
  // Also keeps the index below in range, as the loop looks at the byte just after the cut.
  if (bytes >= text.size()) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

bool isValidUtf8(std::string_view bytes) {
  std::size_t subpart = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = sequenceLength(bytes, at, &subpart);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string replacingInvalidUtf8(std::string_view bytes) {
  std::string out;
  // Only a first estimate: one bad byte grows to the three bytes of U+FFFD.
  out.reserve(bytes.size());
  std::size_t subpart = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    if (const std::size_t length = sequenceLength(bytes, at, &subpart); length != 0) {
      out.append(bytes.substr(at, length));
      at += length;
    } else {
      out.append("\xEF\xBF\xBD");
      at += subpart;
    }
  }
  return out;
}

}  // namespace platform
