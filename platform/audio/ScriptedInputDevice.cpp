/*
 * Passes buffers from a test to the audio thread through a queue under one mutex. The same
 * condition variable wakes the audio thread when a buffer arrives and the test when one is
 * finished, hence `notify_all` throughout.
 */
#include "audio/ScriptedInputDevice.h"

#include <utility>

#include "runloop/Check.h"

namespace platform {

void ScriptedInputDevice::failNextStart(std::string message) {
  std::lock_guard lock(mutex_);
  nextStartError_ = AudioError{std::move(message)};
}

bool ScriptedInputDevice::capture(std::unique_ptr<PCMBuffer> buffer) {
  PLATFORM_CHECK(buffer && buffer->format() == format_);
  {
    std::lock_guard lock(mutex_);
    if (!running_) return false;
    captured_.push_back(std::move(buffer));
  }
  changed_.notify_all();
  return true;
}

bool ScriptedInputDevice::waitUntilHandled(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, because the last buffer taken may still be in its tap call.
  return changed_.wait_for(lock, timeout,
                           [this] { return !running_ || (captured_.empty() && !inHand_); });
}

bool ScriptedInputDevice::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

int ScriptedInputDevice::startCount() const {
  std::lock_guard lock(mutex_);
  return startCount_;
}

std::optional<AudioError> ScriptedInputDevice::start() {
  std::lock_guard lock(mutex_);
  // Taking the error out clears it, so one start fails without touching `running_` or the count.
  if (nextStartError_) return std::exchange(nextStartError_, std::nullopt);
  running_ = true;
  ++startCount_;
  return std::nullopt;
}

std::unique_ptr<PCMBuffer> ScriptedInputDevice::waitForBuffer() {
  std::unique_lock lock(mutex_);
  // Coming back for more is the only sign that the previous buffer is finished, so waiters are
  // told before this thread blocks.
  inHand_ = false;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !running_ || !captured_.empty(); });
  if (!running_) return nullptr;
  auto buffer = std::move(captured_.front());
  captured_.pop_front();
  inHand_ = true;
  return buffer;
}

void ScriptedInputDevice::stop() {
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    captured_.clear();
  }
  changed_.notify_all();
}

}  // namespace platform
