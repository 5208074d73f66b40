#pragma once

#include <string>

namespace platform {

// A fresh random (version 4) UUID in the platform's string form: upper-case hexadecimal in
// 8-4-4-4-12 groups. Any thread.
std::string makeUuidString();

}  // namespace platform
