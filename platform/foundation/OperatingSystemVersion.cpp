/*
 * Keeps one process-wide version that the queries read and a scope object replaces, then restores.
 */
#include "foundation/OperatingSystemVersion.h"

namespace platform {
namespace {
OperatingSystemVersion reported{15, 0, 0};
}

OperatingSystemVersion operatingSystemVersion() {
  return reported;
}

bool isOperatingSystemAtLeast(OperatingSystemVersion version) {
  // Compares major, then minor, then patch, so 14.10.0 counts as later than 14.9.5.
  return reported >= version;
}

ScopedOperatingSystemVersion::ScopedOperatingSystemVersion(OperatingSystemVersion version)
    : previous_(reported) {
  reported = version;
}

ScopedOperatingSystemVersion::~ScopedOperatingSystemVersion() {
  // Nested scopes must end in reverse order for the right version to return.
  reported = previous_;
}

}  // namespace platform
