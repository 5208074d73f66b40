#pragma once

#include <string_view>

namespace clipwell {

// A broken invariant: nothing can be reported to JavaScript, so the report goes to standard
// error and the host process aborts.
[[noreturn]] void fatal(std::string_view message);

}  // namespace clipwell
