#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "runloop/Time.h"
#include "runloop/Timer.h"

namespace platform {

// Main-thread tasks that sleep, written as coroutines:
//
//   revealTask_ = spawnMainTask([weak = weak()]() -> Task {
//     const bool slept = co_await sleepFor(milliseconds(90));
//     if (!slept) co_return;  // cancelled
//     if (auto* self = weak.get()) self->reveal();
//   });
//
// Bind the result of `co_await` to a local as above: g++ 12 miscompiles a `co_await` inside
// the condition of an `if` (the coroutine silently never runs its body).
//
// A spawned task starts in a later turn of the main loop, never inside `spawnMainTask`, which
// any thread may call (a completion handler hops to the main thread this way). A sleep
// resumes from the main queue once its time has passed, in every run-loop mode. Cancelling a
// task wakes its sleep at once: `sleepFor` then yields false, and so does every later sleep of
// that task. A task that is never cancelled runs to its end even when its handle is dropped.
// The spawned callable lives as long as the task, so lambda captures stay valid across sleeps.

namespace detail {
class TaskState;
}

// The coroutine type of task bodies and of the functions they await.
class [[nodiscard]] Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    std::coroutine_handle<> continuation;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation = awaiting;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

// A handle to a spawned task; it does not keep the task alive. Main thread only.
class TaskHandle {
 public:
  TaskHandle() = default;
  void cancel();
  bool isFinished() const;

 private:
  template <class F>
  friend TaskHandle spawnMainTask(F body);
  explicit TaskHandle(std::weak_ptr<detail::TaskState> state) : state_(std::move(state)) {}
  std::weak_ptr<detail::TaskState> state_;
};

namespace detail {

// The outermost coroutine of a task; its frame owns the spawned callable.
struct Runner {
  struct promise_type {
    Runner get_return_object() {
      return Runner{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

template <class F>
Runner runBody(F body) {
  co_await body();
}

class TaskState : public std::enable_shared_from_this<TaskState> {
 public:
  explicit TaskState(std::coroutine_handle<> runner) : runner_(runner) {}
  ~TaskState();
  TaskState(const TaskState&) = delete;
  TaskState& operator=(const TaskState&) = delete;

  static void start(std::shared_ptr<TaskState> state);
  void cancel();
  bool isCancelled() const { return cancelled_; }
  bool isFinished() const { return !runner_ || runner_.done(); }
  void sleep(Duration d, std::coroutine_handle<> resumeAt);

  // The task whose code runs right now on the main thread, if any.
  static TaskState* current();

 private:
  void resume(std::coroutine_handle<> at);

  std::coroutine_handle<> runner_;
  bool cancelled_ = false;
  Timer sleepTimer_;
  std::coroutine_handle<> sleeping_;
};

}  // namespace detail

template <class F>
TaskHandle spawnMainTask(F body) {
  auto runner = detail::runBody(std::move(body));
  auto state = std::make_shared<detail::TaskState>(runner.handle);
  TaskHandle handle(state);
  // The main queue takes the only reference, so a task spawned from another thread is always
  // let go (with everything its body captured) on the main thread.
  detail::TaskState::start(std::move(state));
  return handle;
}

// Awaitable inside a task: true once `d` has passed, false at once when the task is cancelled.
class SleepFor {
 public:
  explicit SleepFor(Duration d) : duration_(d) {}
  bool await_ready();
  void await_suspend(std::coroutine_handle<> h);
  bool await_resume() const;

 private:
  Duration duration_;
  detail::TaskState* state_ = nullptr;
};

inline SleepFor sleepFor(Duration d) {
  return SleepFor(d);
}

// Inside a task: whether it was cancelled.
bool isTaskCancelled();

}  // namespace platform
