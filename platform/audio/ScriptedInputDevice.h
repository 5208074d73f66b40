#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "audio/AudioInputDevice.h"

namespace platform {

// An input device that captures what a test hands it, in whatever format the test gives it
// (also 0 Hz or 0 channels, as when no device is there), and that can fail to start.
//
//   auto mic = std::make_shared<ScriptedInputDevice>(format);
//   AudioHardware::shared().setDefaultInputDevice(mic);
//   ... start an engine that taps it ...
//   mic->capture(std::move(buffer));
//   ASSERT_TRUE(mic->waitUntilHandled());  // its tap call has returned
//
// Threading: any thread (the engine's audio thread takes the buffers).
class ScriptedInputDevice final : public AudioInputDevice {
 public:
  explicit ScriptedInputDevice(AudioFormat format) : format_(format) {}

  // The next start fails with `message`; the one after works again.
  void failNextStart(std::string message);
  // The hardware captures `buffer`, which must be in the device's format. While started, the
  // audio thread takes it; otherwise it is lost, as sound is when nothing records. Returns
  // whether it was kept.
  bool capture(std::unique_ptr<PCMBuffer> buffer);
  // Blocks until the audio thread is done with every buffer captured so far, or the device has
  // stopped. False when `timeout` passes first, so a broken test fails instead of hanging.
  [[nodiscard]] bool waitUntilHandled(
      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

  bool isRunning() const;
  int startCount() const;  // successful starts

  AudioFormat format() const override { return format_; }
  std::optional<AudioError> start() override;
  std::unique_ptr<PCMBuffer> waitForBuffer() override;
  void stop() override;

 private:
  const AudioFormat format_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<AudioError> nextStartError_;
  bool running_ = false;
  bool inHand_ = false;  // the audio thread has taken a buffer and not come back for another
  std::deque<std::unique_ptr<PCMBuffer>> captured_;
  int startCount_ = 0;
};

}  // namespace platform
