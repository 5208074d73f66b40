#pragma once

#include <atomic>
#include <memory>

#include "runloop/Time.h"

namespace platform {

// The time source of a run loop. Any thread may read it.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Instant now() const = 0;
  virtual WallSeconds wallNow() const = 0;
  // A virtual clock never waits in real time for a timer: the run loop jumps to it instead.
  virtual bool isVirtual() const = 0;
};

// The machine's steady and system clocks.
class RealClock final : public Clock {
 public:
  Instant now() const override;
  WallSeconds wallNow() const override;
  bool isVirtual() const override { return false; }
};

// A clock that moves only when a test (or the run loop on its behalf) advances it.
// The wall clock moves in step with the monotonic one from a settable start.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(WallSeconds wallStart = 1'800'000'000.0) : wallStart_(wallStart) {}
  Instant now() const override { return Instant(nanos_.load()); }
  WallSeconds wallNow() const override { return wallStart_.load() + toSeconds(now()); }
  bool isVirtual() const override { return true; }

  void advanceTo(Instant t) {
    if (t.count() > nanos_.load()) nanos_.store(t.count());
  }
  void setWallStart(WallSeconds w) { wallStart_.store(w); }

 private:
  std::atomic<long long> nanos_{0};
  std::atomic<double> wallStart_;
};

}  // namespace platform
