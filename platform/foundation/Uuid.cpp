/*
 * Formats a random libuuid value as upper-case text.
 */
#include "foundation/Uuid.h"

#include <uuid/uuid.h>

namespace platform {

std::string makeUuidString() {
  uuid_t bytes;
  uuid_generate_random(bytes);
  // 36 characters and the terminating NUL.
  char text[37];
  uuid_unparse_upper(bytes, text);
  return std::string(text);
}

}  // namespace platform
