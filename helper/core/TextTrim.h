#pragma once

#include <string_view>

namespace brimlet {

// The platform's white-space-and-line-break set: the space separators (Zs), tab, line feed,
// vertical tab, form feed, carriage return, next line (U+0085), and the line and paragraph
// separators (U+2028, U+2029).
bool isWhitespaceOrNewline(char32_t c);

// `text` without the characters of that set at either end. Text is UTF-8; a byte sequence
// that is not valid UTF-8 counts as a character outside the set. Any thread.
std::string_view trimWhitespaceAndNewlines(std::string_view text);

// Nothing is left once trimmed.
inline bool isBlank(std::string_view text) {
  return trimWhitespaceAndNewlines(text).empty();
}

}  // namespace brimlet
