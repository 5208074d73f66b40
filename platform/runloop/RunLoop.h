#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "runloop/Clock.h"
#include "runloop/Timer.h"

namespace platform {

class NotificationCenter;
class RunLoop;

namespace detail {
struct PostGate {
  std::mutex mutex;
  RunLoop* loop = nullptr;
};
}  // namespace detail

// A way for other threads to reach a run loop that may be gone by the time they call: `post`
// queues the block while the loop exists and drops it once the loop has been destroyed, so a
// thread that outlives a loop (a child process's reaper, a reader) cannot touch freed memory.
// Any thread.
class LoopPoster {
 public:
  // Returns false, and destroys the block on the calling thread, when the loop is gone.
  bool post(std::function<void()> block) const;

 private:
  friend class RunLoop;
  explicit LoopPoster(std::shared_ptr<detail::PostGate> gate) : gate_(std::move(gate)) {}
  std::shared_ptr<detail::PostGate> gate_;
};

enum class RunLoopMode : unsigned {
  defaultMode = 1,
  eventTracking = 2,  // while the pointer drags or a control tracks it
  modal = 4,
};

// A set of modes; `common()` is all three, as the platform's common modes are.
class RunLoopModes {
 public:
  constexpr RunLoopModes(RunLoopMode mode) : bits_(static_cast<unsigned>(mode)) {}
  static constexpr RunLoopModes common() { return RunLoopModes(7u); }
  constexpr bool contains(RunLoopMode mode) const {
    return (bits_ & static_cast<unsigned>(mode)) != 0;
  }
  constexpr RunLoopModes operator|(RunLoopModes other) const {
    return RunLoopModes(bits_ | other.bits_);
  }

 private:
  constexpr explicit RunLoopModes(unsigned bits) : bits_(bits) {}
  unsigned bits_;
};

// The main run loop with its main queue.
//
// One turn fires every timer that is due and scheduled in the current mode (earliest first,
// then in scheduling order), then runs at most one block from the main queue. Blocks posted
// from any thread therefore run one per turn, first in first out.
//
// Threading: `post`, `stop`, `now` and `clock` may be called from any thread; everything else
// on the thread that created the loop (the main thread).
//
// In tests the loop runs on a VirtualClock: `advanceBy` moves time forward timer by timer and
// runs all work that comes due on the way, so timing is tested without sleeping.
class RunLoop {
 public:
  explicit RunLoop(std::shared_ptr<Clock> clock = std::make_shared<RealClock>());
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The loop installed as the process's main loop (see ScopedMainLoop).
  static RunLoop& main();

  void post(std::function<void()> block);
  // A poster that other threads may keep after this loop is destroyed.
  LoopPoster poster() const { return LoopPoster(gate_); }
  void stop();
  Instant now() const { return clock_->now(); }
  const Clock& clock() const { return *clock_; }
  bool isMainThread() const { return std::this_thread::get_id() == thread_; }

  [[nodiscard]] Timer scheduleTimer(Duration interval, bool repeats, RunLoopModes modes,
                                    std::function<void()> block);

  // Runs turns until `stop()` (also one requested before the call). With a virtual clock, idle
  // time jumps to the next timer.
  void run();
  // One turn; returns whether anything ran.
  bool runOneTurn();
  // Turns until nothing is ready at the current time.
  void runUntilIdle();
  // Virtual clock only: advances time by `d`, running everything that comes due, in order.
  void advanceBy(Duration d);
  // Runs turns, waiting in real time for blocks posted by other threads, until `done()` holds.
  // Returns false when `realTimeout` passes first, so a broken test fails instead of hanging.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds realTimeout = std::chrono::milliseconds(5000));

  RunLoopMode currentMode() const { return modes_.back(); }
  // Runs the loop's turns in `mode` for the lifetime of the scope (a drag's event tracking).
  class ModeScope {
   public:
    ModeScope(RunLoop& loop, RunLoopMode mode) : loop_(loop) { loop_.modes_.push_back(mode); }
    ~ModeScope() { loop_.modes_.pop_back(); }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

   private:
    RunLoop& loop_;
  };

  NotificationCenter& notificationCenter() { return *notificationCenter_; }

  // Number of valid timers; lets tests see that a stopped service left none behind.
  std::size_t validTimerCount() const;

 private:
  friend class Timer;
  bool fireDueTimers();
  bool runOnePosted();
  std::shared_ptr<detail::TimerRecord> nextEligibleTimer() const;
  void checkMainThread() const;

  std::shared_ptr<Clock> clock_;
  VirtualClock* virtualClock_;
  std::thread::id thread_;
  std::vector<RunLoopMode> modes_{RunLoopMode::defaultMode};
  std::vector<std::shared_ptr<detail::TimerRecord>> timers_;
  std::uint64_t nextTimerSeq_ = 0;

  mutable std::mutex postedMutex_;
  std::condition_variable postedCv_;
  std::deque<std::function<void()>> posted_;
  std::atomic<bool> stopped_{false};

  std::unique_ptr<NotificationCenter> notificationCenter_;
  std::shared_ptr<detail::PostGate> gate_;
};

// Installs `loop` as RunLoop::main() for the scope's lifetime.
class ScopedMainLoop {
 public:
  explicit ScopedMainLoop(RunLoop& loop);
  ~ScopedMainLoop();
  ScopedMainLoop(const ScopedMainLoop&) = delete;
  ScopedMainLoop& operator=(const ScopedMainLoop&) = delete;

 private:
  RunLoop* previous_;
};

// A fresh main loop on a virtual clock for one test.
class VirtualMainLoop {
 public:
  explicit VirtualMainLoop(WallSeconds wallStart = 1'800'000'000.0)
      : clock_(std::make_shared<VirtualClock>(wallStart)), loop_(clock_), scope_(loop_) {}
  RunLoop& loop() { return loop_; }
  VirtualClock& clock() { return *clock_; }

 private:
  std::shared_ptr<VirtualClock> clock_;
  RunLoop loop_;
  ScopedMainLoop scope_;
};

}  // namespace platform
