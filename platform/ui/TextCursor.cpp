/*
 * Answers two questions about the end of a text with Pango: at which byte its last visible
 * character begins, and where the caret after it stands, converted from Pango units.
 */
#include "ui/TextCursor.h"

#include <glib.h>
#include <pango/pango.h>

#include <vector>

#include "ui/TextSystem.h"

namespace platform::ui {

std::size_t lastCharacterStart(std::string_view text) {
  if (text.empty()) return 0;
  // The character counting and stepping below rely on valid UTF-8.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return text.size() - 1;
  }
  const auto chars =
      static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
  // One entry more than there are characters, for the position after the last. An "e" with a
  // combining accent has 2 characters, so the search starts at 1, finds no cursor position there
  // and ends at 0.
  std::vector<PangoLogAttr> attrs(chars + 1);
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(),
                      attrs.data(), static_cast<int>(attrs.size()));
  // The last cursor position before the end, as a character index, then as a byte offset.
  std::size_t last = chars - 1;
  while (last > 0 && !attrs[last].is_cursor_position) --last;
  return static_cast<std::size_t>(g_utf8_offset_to_pointer(text.data(), static_cast<glong>(last)) -
                                  text.data());
}

Rect caretAtEnd(const std::string& text, const Font& font, double width) {
  PangoLayout* layout = TextSystem::shared().layout(text, font, width, 0);
  PangoRectangle strong;
  pango_layout_get_cursor_pos(layout, static_cast<int>(text.size()), &strong, nullptr);
  return Rect(static_cast<double>(strong.x) / PANGO_SCALE,
              static_cast<double>(strong.y) / PANGO_SCALE, 0,
              static_cast<double>(strong.height) / PANGO_SCALE);
}

}  // namespace platform::ui
