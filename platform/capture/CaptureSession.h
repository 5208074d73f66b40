#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "capture/CaptureDeviceInput.h"

namespace platform::capture {

// A capture session: inputs and a preset, changed between begin and commit of a
// configuration, and started or stopped as a whole. Starting and stopping block the caller
// and belong on a serial queue of the caller's, never the main thread.
//
// For tests the session keeps every change of its running state with the label of the serial
// queue it ran on (empty off every queue), and can play a camera slow to respond: while held,
// starting and stopping wait.
//
// Threading: any thread; calls are serialised inside.
class CaptureSession {
 public:
  struct RunningChange {
    bool running;
    std::string queueLabel;
    bool operator==(const RunningChange&) const = default;
  };

  bool isRunning() const;
  void beginConfiguration();
  void commitConfiguration();
  void setSessionPreset(SessionPreset preset);
  SessionPreset sessionPreset() const;

  // False for an input already in the session, for a second input of the same device, for an
  // input whose device is gone and for one whose device cannot deliver the session's preset.
  bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
  void addInput(std::shared_ptr<CaptureDeviceInput> input);  // only what canAddInput allows
  void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs() const;

  void startRunning();
  void stopRunning();
  std::vector<RunningChange> runningChanges() const;
  void holdStartsAndStops(bool hold);
  // Blocks until `count` changes have been recorded; false when `realTimeout` passes first.
  bool waitForRunningChanges(std::size_t count,
                             std::chrono::milliseconds realTimeout = std::chrono::seconds(5)) const;

 private:
  bool canAddLocked(const std::shared_ptr<CaptureDeviceInput>& input) const;
  void setRunning(bool running);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int configurationDepth_ = 0;
  SessionPreset preset_ = SessionPreset::high;
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
  bool running_ = false;
  bool held_ = false;
  std::vector<RunningChange> changes_;
};

}  // namespace platform::capture
