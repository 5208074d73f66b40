/*
 * Holds the process-wide default input device, creating a synthetic microphone on the first
 * request if none was set.
 */
#include "audio/AudioHardware.h"

#include "audio/SyntheticMicrophone.h"

namespace platform {

AudioHardware& AudioHardware::shared() {
  static AudioHardware hardware;
  return hardware;
}

std::shared_ptr<AudioInputDevice> AudioHardware::defaultInputDevice() {
  if (!defaultInput_) defaultInput_ = std::make_shared<SyntheticMicrophone>();
  return defaultInput_;
}

void AudioHardware::setDefaultInputDevice(std::shared_ptr<AudioInputDevice> device) {
  // Passing null makes the next request create a new synthetic microphone.
  defaultInput_ = std::move(device);
}

}  // namespace platform
