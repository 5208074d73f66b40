#pragma once

#include <memory>
#include <string>

#include "capture/CaptureDevice.h"

namespace platform::capture {

// A session input that captures from one device. Making one fails when the device is busy
// or no longer connected. Any thread.
class CaptureDeviceInput {
 public:
  struct Made {
    std::shared_ptr<CaptureDeviceInput> input;  // none on failure
    std::string errorDescription;
  };
  static Made make(std::shared_ptr<CaptureDevice> device);

  explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}
  const std::shared_ptr<CaptureDevice>& device() const { return device_; }

 private:
  std::shared_ptr<CaptureDevice> device_;
};

}  // namespace platform::capture
