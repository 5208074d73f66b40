#include "audio/SyntheticMicrophone.h"

#include <cmath>
#include <numbers>

#include "runloop/Check.h"

namespace platform {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A hum at 180 Hz with its octave, under an envelope that swells from 0.004 to 0.054 and back
// every 2.5 s: levels between the meter's floor and about a quarter of its range.
double hum(double t) {
  const double envelope = 0.004 + 0.05 * (0.5 - 0.5 * std::cos(kTwoPi * 0.4 * t));
  return envelope * (0.7 * std::sin(kTwoPi * 180.0 * t) + 0.3 * std::sin(kTwoPi * 360.0 * t));
}

}  // namespace

AudioFormat SyntheticMicrophone::deviceFormat() {
  return AudioFormat(AudioCommonFormat::pcmFormatFloat32, kSampleRate, kChannels, false);
}

void SyntheticMicrophone::render(PCMBuffer& buffer, std::int64_t firstFrame) {
  PLATFORM_CHECK(buffer.format() == deviceFormat());
  float* left = buffer.channelData<float>(0);
  float* right = buffer.channelData<float>(1);
  for (std::uint32_t i = 0; i < buffer.frameCapacity(); ++i) {
    const double sample = hum(static_cast<double>(firstFrame + i) / kSampleRate);
    left[i] = static_cast<float>(sample);
    right[i] = static_cast<float>(0.9 * sample);
  }
  buffer.setFrameLength(buffer.frameCapacity());
}

std::optional<AudioError> SyntheticMicrophone::start() {
  std::lock_guard lock(mutex_);
  running_ = true;
  startedAt_ = std::chrono::steady_clock::now();
  nextFrame_ = 0;
  return std::nullopt;
}

std::unique_ptr<PCMBuffer> SyntheticMicrophone::waitForBuffer() {
  std::int64_t first = 0;
  {
    std::unique_lock lock(mutex_);
    // A buffer is there once its last frame has been heard.
    const auto heard = std::chrono::duration<double>(
        static_cast<double>(nextFrame_ + kFramesPerBuffer) / kSampleRate);
    const auto due =
        startedAt_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(heard);
    if (stopped_.wait_until(lock, due, [this] { return !running_; })) return nullptr;
    first = nextFrame_;
    nextFrame_ += kFramesPerBuffer;
  }
  auto buffer = PCMBuffer::make(deviceFormat(), kFramesPerBuffer);
  render(*buffer, first);
  return buffer;
}

void SyntheticMicrophone::stop() {
  {
    std::lock_guard lock(mutex_);
    running_ = false;
  }
  stopped_.notify_all();
}

}  // namespace platform
