/*
 * Turns functions of channel and frame into buffers, and buffers back into doubles, so tests can
 * compare signals across sample types on one scale. makeSignal picks the sample type from the
 * format and lets fill encode each value; sampleAt decodes by the same choice. amplitudeAt and rms
 * then measure plain lists of samples.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <type_traits>
#include <vector>

#include "audio/PCMBuffer.h"

// Builds and reads PCM buffers of any sample type in full-scale units (±1.0), for tests.
namespace platform::testing {

using SampleFunction = std::function<double(std::uint32_t channel, std::int64_t frame)>;

// Takes the phase from the absolute frame number and keeps no state, so buffers made with
// consecutive first frames join without a jump. Every channel gets the same value.
inline SampleFunction tone(double hz, double rate, double amplitude) {
  return [=](std::uint32_t, std::int64_t frame) {
    return amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(frame) / rate);
  };
}

inline SampleFunction constant(double value) {
  return [=](std::uint32_t, std::int64_t) { return value; };
}

template <class Sample>
Sample encodeSample(double x) {
  if constexpr (std::is_floating_point_v<Sample>) {
    return static_cast<Sample>(x);
  } else {
    constexpr double full = static_cast<double>(std::numeric_limits<Sample>::max()) + 1.0;
    // For Int16 `full` is 32768: 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 would be one
    // past the range and is clamped to 32767. Clamping must come before the cast, since converting
    // an out-of-range double to an integer is undefined.
    const double scaled = std::clamp(std::round(x * full), -full, full - 1.0);
    return static_cast<Sample>(scaled);
  }
}

template <class Sample>
double decodeSample(Sample s) {
  if constexpr (std::is_floating_point_v<Sample>)
    return static_cast<double>(s);
  else
    return static_cast<double>(s) / (static_cast<double>(std::numeric_limits<Sample>::max()) + 1.0);
}

// Sample must be the buffer's own type, or channelData gives null. Writes up to the capacity,
// because the length is not set yet.
template <class Sample>
void fill(PCMBuffer& buffer, std::int64_t firstFrame, const SampleFunction& sample) {
  for (std::uint32_t c = 0; c < buffer.format().channelCount(); ++c) {
    Sample* data = buffer.channelData<Sample>(c);
    for (std::uint32_t i = 0; i < buffer.frameCapacity(); ++i)
      data[std::size_t{i} * buffer.stride()] = encodeSample<Sample>(sample(c, firstFrame + i));
  }
}

// A full buffer of `frames` frames whose channel c, frame i is `sample(c, firstFrame + i)`.
inline std::unique_ptr<PCMBuffer> makeSignal(const AudioFormat& format, std::uint32_t frames,
                                             const SampleFunction& sample,
                                             std::int64_t firstFrame = 0) {
  auto buffer = PCMBuffer::make(format, frames);
  switch (format.commonFormat()) {
    case AudioCommonFormat::pcmFormatFloat32:
      fill<float>(*buffer, firstFrame, sample);
      break;
    case AudioCommonFormat::pcmFormatFloat64:
      fill<double>(*buffer, firstFrame, sample);
      break;
    case AudioCommonFormat::pcmFormatInt16:
      fill<std::int16_t>(*buffer, firstFrame, sample);
      break;
    case AudioCommonFormat::pcmFormatInt32:
      fill<std::int32_t>(*buffer, firstFrame, sample);
      break;
    case AudioCommonFormat::otherFormat:
      return nullptr;
  }
  // Without this the buffer would keep length 0 and readers that go by the length would find no
  // frames.
  buffer->setFrameLength(frames);
  return buffer;
}

// Frame `frame` of `channel`, in full-scale units.
inline double sampleAt(const PCMBuffer& buffer, std::uint32_t channel, std::uint32_t frame) {
  // Widened before multiplying, so a large frame number times the stride does not wrap at 32 bits.
  const std::size_t at = std::size_t{frame} * buffer.stride();
  switch (buffer.format().commonFormat()) {
    case AudioCommonFormat::pcmFormatFloat32:
      return decodeSample(buffer.channelData<float>(channel)[at]);
    case AudioCommonFormat::pcmFormatFloat64:
      return decodeSample(buffer.channelData<double>(channel)[at]);
    case AudioCommonFormat::pcmFormatInt16:
      return decodeSample(buffer.channelData<std::int16_t>(channel)[at]);
    case AudioCommonFormat::pcmFormatInt32:
      return decodeSample(buffer.channelData<std::int32_t>(channel)[at]);
    case AudioCommonFormat::otherFormat:
      break;
  }
  return 0.0;
}

// The amplitude of the `hz` component of `samples` (Goertzel), in the samples' units.
inline double amplitudeAt(const std::vector<double>& samples, double hz, double rate) {
  const double w = 2.0 * std::numbers::pi * hz / rate;
  double re = 0.0, im = 0.0;
  for (std::size_t n = 0; n < samples.size(); ++n) {
    re += samples[n] * std::cos(w * static_cast<double>(n));
    im -= samples[n] * std::sin(w * static_cast<double>(n));
  }
  // A tone of amplitude A over whole periods sums to A * N / 2, so the factor 2 / N gives A back.
  // The list must not be empty, as its size is the divisor.
  return 2.0 * std::hypot(re, im) / static_cast<double>(samples.size());
}

inline double rms(const std::vector<double>& samples) {
  double sum = 0.0;
  for (double s : samples) sum += s * s;
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace platform::testing
