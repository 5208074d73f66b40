/*
 * Drives spawned coroutines from the main loop. A task's state is held by the block that will
 * resume it next, first the posted start block and then the sleep timer's, so the coroutine frame
 * is freed once no such block remains. While a task's code runs, currentTask points to its state,
 * which is how sleepFor and isTaskCancelled find it.
 */
#include "runloop/MainTask.h"

#include "runloop/Check.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace detail {
namespace {
TaskState* currentTask = nullptr;
}

TaskState::~TaskState() {
  if (runner_) runner_.destroy();
}

TaskState* TaskState::current() {
  return currentTask;
}

void TaskState::start(std::shared_ptr<TaskState> state) {
  auto& loop = RunLoop::main();
  loop.post([state = std::move(state)] { state->resume(state->runner_); });
}

void TaskState::resume(std::coroutine_handle<> at) {
  PLATFORM_CHECK(currentTask == nullptr);  // tasks never resume one another
  auto keepAlive = shared_from_this();
  currentTask = this;
  at.resume();
  currentTask = nullptr;
}

void TaskState::sleep(Duration d, std::coroutine_handle<> resumeAt) {
  sleeping_ = resumeAt;
  sleepTimer_ =
      RunLoop::main().scheduleTimer(d, false, RunLoopModes::common(), [self = shared_from_this()] {
        // Emptying sleeping_ here means the handle is resumed at most once, whether the timer or a
        // cancel comes first.
        auto at = std::exchange(self->sleeping_, {});
        if (at) self->resume(at);
      });
}

void TaskState::cancel() {
  if (cancelled_) return;
  cancelled_ = true;
  if (!sleeping_) return;
  sleepTimer_.invalidate();
  // Posted rather than resumed here, because cancel may be called from a running task and resume
  // aborts when one is current.
  RunLoop::main().post([self = shared_from_this()] {
    auto at = std::exchange(self->sleeping_, {});
    if (at) self->resume(at);
  });
}

}  // namespace detail

void TaskHandle::cancel() {
  if (auto state = state_.lock()) state->cancel();
}

bool TaskHandle::isFinished() const {
  auto state = state_.lock();
  return !state || state->isFinished();
}

bool SleepFor::await_ready() {
  state_ = detail::TaskState::current();
  PLATFORM_CHECK(state_ != nullptr);  // sleepFor is awaited only inside a spawned task
  return state_->isCancelled();
}

void SleepFor::await_suspend(std::coroutine_handle<> h) {
  state_->sleep(duration_, h);
}

bool SleepFor::await_resume() const {
  return !state_->isCancelled();
}

bool isTaskCancelled() {
  auto* state = detail::TaskState::current();
  return state != nullptr && state->isCancelled();
}

}  // namespace platform
