#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "audio/AudioConverter.h"
#include "core/EventEncoder.h"
#include "services/AudioChunkEncoder.h"

// The per-buffer work of a capture on one core, from a captured 48 kHz stereo float32 buffer to
// the chunk (conversion, level, base64) and on to the two event lines it becomes. The
// "x_realtime" counter is seconds of audio handled per second of work.
namespace brimlet {
namespace {

const platform::AudioFormat kMicrophone(platform::AudioCommonFormat::pcmFormatFloat32, 48000, 2,
                                        false);
const platform::AudioFormat kChunk(platform::AudioCommonFormat::pcmFormatInt16, 16000, 1, false);

// A second of speech-like input cut into buffers of `frames`: a swelling tone with noise. One
// second, so that the input is in the cache, as a buffer fresh from the device is.
std::vector<std::unique_ptr<platform::PCMBuffer>> capturedBuffers(std::uint32_t frames) {
  std::vector<std::unique_ptr<platform::PCMBuffer>> buffers;
  std::uint32_t noise = 1;
  std::int64_t at = 0;
  while (at < 48000) {
    auto buffer = platform::PCMBuffer::make(kMicrophone, frames);
    for (std::uint32_t i = 0; i < frames; ++i, ++at) {
      const double t = static_cast<double>(at) / 48000.0;
      noise = noise * 1664525u + 1013904223u;
      const double sample = 0.2 * std::sin(2 * std::numbers::pi * 0.3 * t) *
                                std::sin(2 * std::numbers::pi * 220 * t) +
                            0.01 * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
      buffer->channelData<float>(0)[i] = static_cast<float>(sample);
      buffer->channelData<float>(1)[i] = static_cast<float>(0.8 * sample);
    }
    buffer->setFrameLength(frames);
    buffers.push_back(std::move(buffer));
  }
  return buffers;
}

void reportRealTime(benchmark::State& state, std::uint32_t frames) {
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * frames / 48000.0, benchmark::Counter::kIsRate);
}

void convertAndEncodeBuffer(benchmark::State& state) {
  const auto frames = static_cast<std::uint32_t>(state.range(0));
  const auto buffers = capturedBuffers(frames);
  auto converter = platform::AudioConverter::make(kMicrophone, kChunk);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(encodeAudioChunk(*converter, *buffers[next]));
    next = (next + 1) % buffers.size();
  }
  reportRealTime(state, frames);
}
BENCHMARK(convertAndEncodeBuffer)->Arg(4800)->Arg(2048);

void convertEncodeAndWriteBothEvents(benchmark::State& state) {
  const auto frames = static_cast<std::uint32_t>(state.range(0));
  const auto buffers = capturedBuffers(frames);
  auto converter = platform::AudioConverter::make(kMicrophone, kChunk);
  const std::string session = "9f4c2a7e-51b3-4d0c-a8e2-6b1f3c9d7e40";
  std::size_t next = 0;
  for (auto _ : state) {
    auto chunk = encodeAudioChunk(*converter, *buffers[next]);
    next = (next + 1) % buffers.size();
    if (!chunk) continue;
    const double level = chunk->level;
    benchmark::DoNotOptimize(encodeEvent({.type = HelperEventType::audioChunk,
                                          .sessionId = session,
                                          .captureMode = HelperCaptureMode::session,
                                          .chunk = std::move(chunk->base64),
                                          .level = level}));
    benchmark::DoNotOptimize(encodeEvent({.type = HelperEventType::audioLevel,
                                          .sessionId = session,
                                          .captureMode = HelperCaptureMode::session,
                                          .level = level}));
  }
  reportRealTime(state, frames);
}
BENCHMARK(convertEncodeAndWriteBothEvents)->Arg(4800)->Arg(2048);

}  // namespace
}  // namespace brimlet
