#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// User-perceived characters (extended grapheme clusters) as the platform's string class counts
// them: a base letter with its combining marks, an emoji with its modifiers and joined parts, a
// flag's two regional indicators each count one. Boundaries come from Pango's Unicode text
// segmentation. Any thread.

// The first `count` characters of `text`, or the whole text when it has no more. Costs what
// those characters cost, whatever the length of the text: only a head of it that surely
// holds them is segmented. `text` must be valid UTF-8 (anything else met in that head is a
// broken precondition and aborts).
std::string_view prefixOfCharacters(std::string_view text, std::size_t count);

}  // namespace platform
