/*
 * Takes monotonic instants from the steady clock and fractional wall seconds from the system
 * clock, each counted from its own epoch.
 */
#include "runloop/Clock.h"

#include <chrono>

namespace platform {

Instant RealClock::now() const {
  return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now().time_since_epoch());
}

WallSeconds RealClock::wallNow() const {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
