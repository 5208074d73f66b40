#include "runloop/Timer.h"

namespace platform {

void Timer::invalidate() {
  if (!record_) return;
  record_->valid = false;
  // Dropping the block breaks cycles through closures that hold this handle; a block that is
  // running right now runs from a copy the loop made.
  record_->block = nullptr;
}

bool Timer::isValid() const {
  return record_ && record_->valid;
}

}  // namespace platform
