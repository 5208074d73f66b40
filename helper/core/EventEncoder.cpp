#include "core/EventEncoder.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/Utf8.h"

namespace brimlet {
namespace {

constexpr std::uint64_t kEveryByte(std::uint8_t b) {
  return 0x0101010101010101ull * b;
}

// Whether eight bytes are all printable ASCII other than '"' and '\\', i.e. copy as they are.
// The usual word-at-a-time tests; each is exact for "is any byte such".
bool isPlainAscii(const char* p) {
  // The caller must guarantee eight readable bytes at p. Copying them with memcpy allows any
  // alignment, and byte order does not matter because only the question of any hit at all is
  // asked.
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  const auto hasZeroByte = [](std::uint64_t v) {
    return (v - kEveryByte(0x01)) & ~v & kEveryByte(0x80);
  };
  const std::uint64_t nonAscii = x & kEveryByte(0x80);
  // Subtracting 0x20 sets the top bit of a smaller byte: 0x1F gives 0xFF, while 0x20 gives 0. A
  // borrow can mark the byte above wrongly, but only after a true hit below it, so the test
  // against zero stays right.
  const std::uint64_t control = (x - kEveryByte(0x20)) & ~x & kEveryByte(0x80);
  const std::uint64_t quote = hasZeroByte(x ^ kEveryByte('"'));
  const std::uint64_t backslash = hasZeroByte(x ^ kEveryByte('\\'));
  return (nonAscii | control | quote | backslash) == 0;
}

void appendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    default: {
      static constexpr char kHex[] = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(escape, sizeof escape);
    }
  }
}

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t copiedUpTo = 0, at = 0;
  const auto flush = [&] { out.append(text.data() + copiedUpTo, at - copiedUpTo); };
  while (at < text.size()) {
    while (text.size() - at >= 8 && isPlainAscii(text.data() + at)) at += 8;
    if (at == text.size()) break;
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++at;
    } else if (c < 0x80) {
      flush();
      appendEscape(out, c);
      copiedUpTo = ++at;
    } else if (const std::size_t length = platform::utf8SequenceLength(text, at)) {
      at += length;
    } else {
      flush();
      out += "\uFFFD";
      copiedUpTo = ++at;
    }
  }
  flush();
  out += '"';
}

// Every member but the leading "type" follows another, so each key starts with a comma.
void appendKey(std::string& out, std::string_view key) {
  out += ',';
  out += '"';
  out += key;
  out += "\":";
}

void appendString(std::string& out, std::string_view key, const std::optional<std::string>& v) {
  if (!v) return;
  appendKey(out, key);
  appendJsonString(out, *v);
}

// Adds an eighth to each text for escapes, so 800 bytes count as 900. A low guess costs only a
// reallocation.
std::size_t encodedSizeHint(const OutgoingEvent& event) {
  std::size_t size = 160;  // keys, punctuation, type, capture mode, level, flag
  for (const auto* text :
       {&event.sessionId, &event.taskId, &event.prompt, &event.chunk, &event.message})
    if (*text) size += (*text)->size() + (*text)->size() / 8;
  return size;
}

}  // namespace

std::optional<std::string> encodeEvent(const OutgoingEvent& event) {
  // JSON has no notation for NaN or infinity.
  if (event.level && !std::isfinite(*event.level)) return std::nullopt;
  std::string out;
  out.reserve(encodedSizeHint(event));
  out += "{\"type\":\"";
  out += rawValue(event.type);  // wire values need no escaping
  out += '"';
  appendString(out, "sessionId", event.sessionId);
  appendString(out, "taskId", event.taskId);
  appendString(out, "prompt", event.prompt);
  if (event.captureMode) {
    appendKey(out, "captureMode");
    out += '"';
    out += rawValue(*event.captureMode);
    out += '"';
  }
  appendString(out, "chunk", event.chunk);
  if (event.level) {
    appendKey(out, "level");
    // The shortest form that reads back as the same double takes at most 24 characters, so the
    // buffer cannot run out and the error code needs no check.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, *event.level);
    out.append(digits, result.ptr);
  }
  appendString(out, "message", event.message);
  if (event.canRequest) {
    appendKey(out, "canRequest");
    out += *event.canRequest ? "true" : "false";
  }
  out += '}';
  return out;
}

}  // namespace brimlet
