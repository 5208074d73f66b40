/*
 * Reads the main run loop's wall clock in Unix seconds and shifts it to the platform's reference
 * date.
 */
#include "foundation/Date.h"

#include "runloop/RunLoop.h"

namespace platform {

Date Date::now() {
  return fromUnix(RunLoop::main().clock().wallNow());
}

}  // namespace platform
