#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 as the platform's string class checks and repairs it. Any thread.

bool isValidUtf8(std::string_view bytes);

// `bytes` with every ill-formed sequence (each maximal invalid subpart, as Unicode counts them)
// replaced by U+FFFD.
std::string replacingInvalidUtf8(std::string_view bytes);

}  // namespace platform
