#include "text/Graphemes.h"

#include <pango/pango.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runloop/Check.h"
#include "text/Utf8.h"

namespace platform {
namespace {

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counted over the whole byte length: GLib's own count stops at the first NUL, which a text
// may well hold, and Pango writes one attribute per character of the whole length.
std::size_t characterCount(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// The byte length of the first `count` characters of `head` when that boundary is one of the
// whole text's. A boundary depends only on the characters before it and the one after it, so
// one inside the head, with a further character of the head behind it, is final whatever
// follows the head; at the head's end it is only when the head is the whole text. None
// when the head is too short to tell.
std::optional<std::size_t> prefixLength(std::string_view head, std::size_t count, bool wholeText) {
  const std::size_t characters = characterCount(head);
  std::vector<PangoLogAttr> attributes(characters + 1);
  // Pango's segmentation stops at a NUL even inside the length it is given; U+0001 is a
  // control character as NUL is, with the same boundaries around it.
  std::string segmented(head);
  std::replace(segmented.begin(), segmented.end(), '\0', '\x01');
  pango_get_log_attrs(segmented.data(), static_cast<int>(segmented.size()), -1,
                      pango_language_from_string("en"), attributes.data(),
                      static_cast<int>(attributes.size()));
  std::size_t seen = 0;
  const char* at = head.data();
  for (std::size_t i = 0; i < characters; ++i, at = g_utf8_next_char(at)) {
    // Attribute i is the boundary before character i.
    if (i > 0 && attributes[i].is_cursor_position && ++seen == count) {
      if (!wholeText && i + 1 >= characters) return std::nullopt;
      return static_cast<std::size_t>(at - head.data());
    }
  }
  if (wholeText) return head.size();
  return std::nullopt;
}

}  // namespace

std::string_view prefixOfCharacters(std::string_view text, std::size_t count) {
  if (count == 0) return text.substr(0, 0);
  // Only a head of the text is segmented, doubled until it surely holds the characters asked
  // for, so a name of a few characters costs the same whatever the length of the text.
  for (std::size_t bytes = std::max<std::size_t>(64, count * 16);; bytes *= 2) {
    const std::string_view head = utf8Head(text, bytes);
    PLATFORM_CHECK(isValidUtf8(head));
    if (const auto length = prefixLength(head, count, head.size() == text.size()))
      return text.substr(0, *length);
  }
}

}  // namespace platform
