/*
 * Holds a session's inputs, preset and running state behind one mutex. Starts and stops both go
 * through setRunning, which blocks while a hold is on and logs each real change with the label of
 * the current queue. One condition variable serves two kinds of waiter: starts and stops waiting
 * for the hold to end, and waitForRunningChanges waiting for the log to grow.
 */
#include "capture/CaptureSession.h"

#include <algorithm>

#include "runloop/Check.h"
#include "runloop/SerialQueue.h"

namespace platform::capture {

bool CaptureSession::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void CaptureSession::beginConfiguration() {
  std::lock_guard lock(mutex_);
  ++configurationDepth_;
}

void CaptureSession::commitConfiguration() {
  std::lock_guard lock(mutex_);
  PLATFORM_CHECK(configurationDepth_ > 0);  // every commit closes a begin
  --configurationDepth_;
}

void CaptureSession::setSessionPreset(SessionPreset preset) {
  std::lock_guard lock(mutex_);
  preset_ = preset;
}

SessionPreset CaptureSession::sessionPreset() const {
  std::lock_guard lock(mutex_);
  return preset_;
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
  std::lock_guard lock(mutex_);
  return canAddLocked(input);
}

// The caller must hold mutex_, and this must not lock it again. addInput can thus check and add
// under one lock, with no other change in between.
bool CaptureSession::canAddLocked(const std::shared_ptr<CaptureDeviceInput>& input) const {
  if (!input || !input->device()->isConnected()) return false;
  if (!input->device()->supportsPreset(preset_)) return false;
  return std::none_of(inputs_.begin(), inputs_.end(), [&](const auto& present) {
    return present == input || present->device() == input->device();
  });
}

void CaptureSession::addInput(std::shared_ptr<CaptureDeviceInput> input) {
  std::lock_guard lock(mutex_);
  PLATFORM_CHECK(canAddLocked(input));  // the platform raises on an input it cannot take
  inputs_.push_back(std::move(input));
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  std::lock_guard lock(mutex_);
  std::erase(inputs_, input);
}

std::vector<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

void CaptureSession::startRunning() {
  setRunning(true);
}

void CaptureSession::stopRunning() {
  setRunning(false);
}

void CaptureSession::setRunning(bool running) {
  {
    std::unique_lock lock(mutex_);
    // Waiting releases the mutex, so holdStartsAndStops can get in to end the hold; the calling
    // thread stays blocked until then.
    changed_.wait(lock, [this] { return !held_; });
    // Starting twice in a row logs one change, not two.
    if (running_ == running) return;
    running_ = running;
    changes_.push_back({running, SerialQueue::currentLabel()});
  }
  changed_.notify_all();
}

std::vector<CaptureSession::RunningChange> CaptureSession::runningChanges() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

void CaptureSession::holdStartsAndStops(bool hold) {
  {
    std::lock_guard lock(mutex_);
    held_ = hold;
  }
  changed_.notify_all();
}

bool CaptureSession::waitForRunningChanges(std::size_t count,
                                           std::chrono::milliseconds realTimeout) const {
  std::unique_lock lock(mutex_);
  // Changes logged before the call count too, so one that came early is not missed; false means
  // the time ran out first.
  return changed_.wait_for(lock, realTimeout, [&] { return changes_.size() >= count; });
}

}  // namespace platform::capture
