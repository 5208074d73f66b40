#pragma once

#include <chrono>
#include <functional>

#include "runloop/RunLoop.h"

namespace platform::fixtures {

// Runs `loop` in short slices until `done` holds, for a condition another thread makes true
// without posting anything to the loop (which `runUntil` alone would wait for); false once
// `limit` has passed.
inline bool runUntilEventually(RunLoop& loop, const std::function<bool()>& done,
                               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    loop.runUntil(done, std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace platform::fixtures
