#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "audio/AudioInputDevice.h"

namespace platform {

// The machine's built-in microphone: 48 kHz stereo 32-bit float, one buffer per channel,
// captured in 100 ms buffers paced by the real clock. What it hears is a quiet hum that slowly
// swells and fades, so a capture streams real, moving levels.
//
// Threading: as AudioInputDevice; `render` is a pure function, any thread.
class SyntheticMicrophone final : public AudioInputDevice {
 public:
  static constexpr double kSampleRate = 48000.0;
  static constexpr std::uint32_t kChannels = 2;
  static constexpr std::uint32_t kFramesPerBuffer = 4800;

  static AudioFormat deviceFormat();
  // Fills `buffer` (in the device format) to capacity with the signal from `firstFrame` on.
  static void render(PCMBuffer& buffer, std::int64_t firstFrame);

  AudioFormat format() const override { return deviceFormat(); }
  std::optional<AudioError> start() override;
  std::unique_ptr<PCMBuffer> waitForBuffer() override;
  void stop() override;

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool running_ = false;
  std::chrono::steady_clock::time_point startedAt_;
  std::int64_t nextFrame_ = 0;
};

}  // namespace platform
