#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 as the platform's string class checks and repairs it. Any thread.

bool isValidUtf8(std::string_view bytes);

// Length of the well-formed UTF-8 sequence that starts at `at` (1 to 4), or 0 when the bytes
// there are not one: a stray continuation byte, an overlong form, a surrogate, a code point
// past U+10FFFF, or a sequence cut off by the end of `bytes`.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at);

// The first `bytes` bytes of UTF-8 `text` (all of it when it is no longer), shortened to end
// between two characters.
std::string_view utf8Head(std::string_view text, std::size_t bytes);

// `bytes` with every ill-formed sequence (each maximal invalid subpart, as Unicode counts them)
// replaced by U+FFFD.
std::string replacingInvalidUtf8(std::string_view bytes);

}  // namespace platform
