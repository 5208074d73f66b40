/*
 * Runs timers and posted blocks in turns on the thread that created the loop. Posted blocks cross
 * threads through posted_ under postedMutex_, and postedCv_ wakes an idle loop. run, runUntil and
 * advanceBy all build on runOneTurn and differ in how they pass idle time: by a real wait, or by
 * moving the virtual clock to the next due time. LoopPoster reaches the loop through a shared
 * gate, which the destructor closes before it drops any work.
 */
#include "runloop/RunLoop.h"

#include <algorithm>

#include "runloop/Check.h"
#include "runloop/NotificationCenter.h"

namespace platform {
namespace {
std::atomic<RunLoop*> installedMain{nullptr};
// The platform clamps repeating intervals so that a zero period cannot spin the loop.
constexpr Duration kMinimumRepeatInterval = std::chrono::microseconds(100);
}  // namespace

// The constructing thread becomes the main thread. A clock that reports isVirtual must really be a
// VirtualClock, because the cast is unchecked.
RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)),
      virtualClock_(clock_->isVirtual() ? static_cast<VirtualClock*>(clock_.get()) : nullptr),
      thread_(std::this_thread::get_id()),
      notificationCenter_(std::make_unique<NotificationCenter>(*this)),
      gate_(std::make_shared<detail::PostGate>()) {
  gate_->loop = this;
}

RunLoop::~RunLoop() {
  {
    std::lock_guard lock(gate_->mutex);
    gate_->loop = nullptr;
  }
  // Pending blocks and timers may own task frames that refer to this loop; drop them first.
  for (auto& t : timers_) t->block = nullptr;
  timers_.clear();
  // Swapped out so that the blocks are destroyed without the lock; their captures may post to this
  // loop as they go, which takes the same mutex.
  std::deque<std::function<void()>> pending;
  {
    std::lock_guard lock(postedMutex_);
    pending.swap(posted_);
  }
  pending.clear();
  RunLoop* self = this;
  // Clears the main-loop pointer only if it still names this loop.
  installedMain.compare_exchange_strong(self, nullptr);
}

RunLoop& RunLoop::main() {
  RunLoop* loop = installedMain.load();
  PLATFORM_CHECK(loop != nullptr);  // the program and every loop test install one
  return *loop;
}

void RunLoop::post(std::function<void()> block) {
  {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(block));
  }
  postedCv_.notify_all();
}

bool LoopPoster::post(std::function<void()> block) const {
  {
    // Held across the call into the loop, so the destructor cannot get past closing the gate while
    // a post is under way.
    std::lock_guard lock(gate_->mutex);
    if (gate_->loop != nullptr) {
      gate_->loop->post(std::move(block));
      return true;
    }
  }
  block = nullptr;  // outside the lock: its captures may be anything
  return false;
}

void RunLoop::stop() {
  stopped_.store(true);
  // Taking the mutex before notifying covers the gap between a waiter's check of stopped_ and its
  // going to sleep, where the wake-up would be lost.
  std::lock_guard lock(postedMutex_);
  postedCv_.notify_all();
}

Timer RunLoop::scheduleTimer(Duration interval, bool repeats, RunLoopModes modes,
                             std::function<void()> block) {
  checkMainThread();
  if (interval < Duration::zero()) interval = Duration::zero();
  if (repeats) interval = std::max(interval, kMinimumRepeatInterval);
  unsigned bits = 0;
  for (auto m : {RunLoopMode::defaultMode, RunLoopMode::eventTracking, RunLoopMode::modal})
    if (modes.contains(m)) bits |= static_cast<unsigned>(m);
  auto record = std::make_shared<detail::TimerRecord>(detail::TimerRecord{
      now() + interval, interval, repeats, bits, std::move(block), nextTimerSeq_++});
  timers_.push_back(record);
  return Timer(record);
}

std::size_t RunLoop::validTimerCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->valid; }));
}

bool RunLoop::fireDueTimers() {
  std::erase_if(timers_, [](const auto& t) { return !t->valid; });
  const Instant current = now();
  const auto mode = static_cast<unsigned>(currentMode());
  // A separate list, because a block may schedule timers and so grow timers_; those new timers
  // wait for the next turn.
  std::vector<std::shared_ptr<detail::TimerRecord>> due;
  for (const auto& t : timers_)
    if ((t->modes & mode) != 0 && t->due <= current) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return std::tie(a->due, a->seq) < std::tie(b->due, b->seq);
  });
  for (const auto& t : due) {
    if (!t->valid) continue;  // invalidated by an earlier timer of this turn
    std::function<void()> block;
    if (t->repeats) {
      // Missed periods are skipped, not caught up, as the platform's timers do.
      const auto late = (current - t->due) / t->interval;
      // With interval 10, due 100 and current 125, late is 2 and due becomes 130, still on the old
      // grid and past the current time.
      t->due += t->interval * (late + 1);
      block = t->block;
    } else {
      t->valid = false;
      block = std::move(t->block);
      t->block = nullptr;
    }
    if (block) block();
  }
  return !due.empty();
}

bool RunLoop::runOnePosted() {
  std::function<void()> block;
  {
    std::lock_guard lock(postedMutex_);
    if (posted_.empty()) return false;
    block = std::move(posted_.front());
    posted_.pop_front();
  }
  block();
  return true;
}

bool RunLoop::runOneTurn() {
  checkMainThread();
  const bool fired = fireDueTimers();
  const bool ran = runOnePosted();
  return fired || ran;
}

void RunLoop::runUntilIdle() {
  while (runOneTurn()) {
  }
}

std::shared_ptr<detail::TimerRecord> RunLoop::nextEligibleTimer() const {
  const auto mode = static_cast<unsigned>(currentMode());
  std::shared_ptr<detail::TimerRecord> best;
  for (const auto& t : timers_) {
    if (!t->valid || (t->modes & mode) == 0) continue;
    if (!best || std::tie(t->due, t->seq) < std::tie(best->due, best->seq)) best = t;
  }
  return best;
}

// With a repeating timer of 10 started at time 0, advancing by 25 stops at 10 and 20, then lands
// on 25 with the next firing left at 30. Work run at each stop sees that timer's due time as now.
void RunLoop::advanceBy(Duration d) {
  PLATFORM_CHECK(virtualClock_ != nullptr);
  const Instant target = now() + d;
  runUntilIdle();
  while (auto next = nextEligibleTimer()) {
    if (next->due > target) break;
    virtualClock_->advanceTo(next->due);
    runUntilIdle();
  }
  virtualClock_->advanceTo(target);
  runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeout) {
  const auto deadline = std::chrono::steady_clock::now() + realTimeout;
  while (!done()) {
    if (runOneTurn()) continue;
    auto wakeAt = deadline;
    // Waiting does not move a virtual clock, so its timers do not shorten the wait.
    if (auto next = nextEligibleTimer(); next && !virtualClock_)
      wakeAt = std::min(wakeAt, std::chrono::steady_clock::now() + (next->due - now()));
    bool timedOut;
    {
      std::unique_lock lock(postedMutex_);
      postedCv_.wait_until(lock, wakeAt, [this] { return !posted_.empty(); });
      // A block that is queued by the deadline still gets its turn before a timeout is reported.
      timedOut = std::chrono::steady_clock::now() >= deadline && posted_.empty();
    }
    // Asked without the lock: the condition may itself run the loop or post to it.
    if (timedOut) return done();
  }
  return true;
}

void RunLoop::run() {
  checkMainThread();
  while (!stopped_.load()) {
    if (runOneTurn()) continue;
    auto next = nextEligibleTimer();
    if (virtualClock_ && next) {
      virtualClock_->advanceTo(next->due);
      continue;
    }
    std::unique_lock lock(postedMutex_);
    auto ready = [this] { return !posted_.empty() || stopped_.load(); };
    if (next && !virtualClock_) {
      const auto wait = next->due - now();
      postedCv_.wait_for(lock, wait, ready);
    } else {
      postedCv_.wait(lock, ready);
    }
  }
  // Uses up the stop request, so that the loop can be run again.
  stopped_.store(false);
}

void RunLoop::checkMainThread() const {
  PLATFORM_CHECK(isMainThread());
}

ScopedMainLoop::ScopedMainLoop(RunLoop& loop) : previous_(installedMain.exchange(&loop)) {}
ScopedMainLoop::~ScopedMainLoop() {
  // Nested scopes must end in reverse order, or this puts back the wrong loop.
  installedMain.store(previous_);
}

}  // namespace platform
