#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "runloop/Time.h"

namespace platform {

class RunLoop;

namespace detail {
struct TimerRecord {
  Instant due;
  Duration interval;
  bool repeats;
  unsigned modes;
  std::function<void()> block;
  std::uint64_t seq;
  bool valid = true;
};
}  // namespace detail

// A handle to a timer scheduled on a run loop. The loop keeps the timer: dropping the handle
// does not stop it, `invalidate()` does. Main thread only.
class Timer {
 public:
  Timer() = default;
  void invalidate();
  bool isValid() const;

 private:
  friend class RunLoop;
  explicit Timer(std::shared_ptr<detail::TimerRecord> record) : record_(std::move(record)) {}
  std::shared_ptr<detail::TimerRecord> record_;
};

}  // namespace platform
