#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "graphics/Geometry.h"
#include "ui/Font.h"

namespace platform::ui {

// Where a text field's insertion point goes, by Pango's rules for Unicode text (grapheme
// clusters, as the user sees characters). Main thread only, like the text system.

// The byte offset where the text's last user-perceived character begins (an emoji with its
// modifiers and joiners, a flag, a letter with its combining marks, a CR LF pair); 0 for an
// empty text. Text that is not valid UTF-8 steps back one byte.
std::size_t lastCharacterStart(std::string_view text);

// The insertion point after the last character of `text` laid out in `font` wrapping at
// `width`: zero wide, as tall as the line it stands in, in the text's coordinates (origin at
// the top left of the first line).
Rect caretAtEnd(const std::string& text, const Font& font, double width);

}  // namespace platform::ui
