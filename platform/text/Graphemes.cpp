/*
 * Cuts text at a character boundary by letting Pango mark the cursor positions and then walking
 * code points and bytes in step. The result is a view into the caller's text and must not outlive
 * it.
 */
#include "text/Graphemes.h"

#include <pango/pango.h>

#include <vector>

#include "runloop/Check.h"
#include "text/Utf8.h"

namespace platform {

std::string_view prefixOfCharacters(std::string_view text, std::size_t count) {
  PLATFORM_CHECK(isValidUtf8(text));
  if (count == 0) return text.substr(0, 0);
  const auto length = static_cast<int>(text.size());
  const glong characters = g_utf8_strlen(text.data(), length);
  // Pango wants one entry for each code point and one more for the end of the text.
  std::vector<PangoLogAttr> attributes(static_cast<std::size_t>(characters) + 1);
  pango_get_log_attrs(text.data(), length, -1, pango_language_from_string("en"), attributes.data(),
                      static_cast<int>(attributes.size()));
  // Boundary 0 ends no character and is skipped. For "e", a two-byte combining mark and "!" with a
  // count of 1, boundary 1 is no cursor position but boundary 2 is, so the cut falls at byte 3.
  std::size_t seen = 0;
  const char* at = text.data();
  for (glong i = 0; i < characters; ++i, at = g_utf8_next_char(at)) {
    // Attribute i is the boundary before character i.
    if (i > 0 && attributes[static_cast<std::size_t>(i)].is_cursor_position && ++seen == count)
      return text.substr(0, static_cast<std::size_t>(at - text.data()));
  }
  // The end of the text is not tested in the loop, so "abc" with a count of 3 passes two inner
  // boundaries and arrives here.
  return text;
}

}  // namespace platform
