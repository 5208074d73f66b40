/*
 * Prints the message as one prefixed line on standard error, then aborts the process.
 */
#include "fatal.h"

#include <cstdio>
#include <cstdlib>

namespace clipwell {

void fatal(std::string_view message) {
  // A string_view need not end in a NUL, so its length goes along as the precision.
  std::fprintf(stderr, "clipwell: fatal: %.*s\n", static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace clipwell
