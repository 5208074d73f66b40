#pragma once

#include <memory>

#include "audio/AudioInputDevice.h"

namespace platform {

// The machine's audio devices as this process sees them. Unless a test replaces it, the
// default input device is the built-in microphone (SyntheticMicrophone). An engine binds to the
// device that is the default when its input node is first used. Main thread only.
class AudioHardware {
 public:
  static AudioHardware& shared();

  std::shared_ptr<AudioInputDevice> defaultInputDevice();
  void setDefaultInputDevice(std::shared_ptr<AudioInputDevice> device);
  // Back to the built-in microphone for the next test.
  void reset() { defaultInput_ = nullptr; }

 private:
  std::shared_ptr<AudioInputDevice> defaultInput_;
};

}  // namespace platform
