/*
 * Turns one captured audio buffer into a base64 chunk with a level. The output buffer is sized
 * from the two sample rates, the converter fills it by pulling the captured buffer through a
 * callback, and the resulting samples are encoded.
 */
#include "services/AudioChunkEncoder.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <span>

#include "core/Base64.h"
#include "services/AudioLevel.h"

namespace brimlet {

using platform::AudioConverterInputStatus;
using platform::AudioConverterOutputStatus;

std::optional<std::uint32_t> outputFrameCapacity(std::uint32_t frameLength, double inputRate,
                                                 double outputRate) {
  if (!(std::isfinite(inputRate) && inputRate > 0)) return std::nullopt;
  // For example, 2048 frames from 44.1 kHz to 16 kHz come to about 743.04, cut to 743, so the
  // capacity is 744.
  const double frames = std::trunc(static_cast<double>(frameLength) * (outputRate / inputRate));
  // The one frame added on top must fit as well.
  if (!(frames >= 0 && frames < 4294967295.0)) return std::nullopt;
  return static_cast<std::uint32_t>(frames) + 1;
}

std::optional<AudioChunk> encodeAudioChunk(platform::AudioConverter& converter,
                                           const platform::PCMBuffer& captured) {
  const platform::AudioFormat& outputFormat = converter.outputFormat();
  const auto capacity = outputFrameCapacity(captured.frameLength(), captured.format().sampleRate(),
                                            outputFormat.sampleRate());
  if (!capacity) return std::nullopt;
  const auto output = platform::PCMBuffer::make(outputFormat, *capacity);
  if (!output) return std::nullopt;

  // Lets the callback hand the captured buffer over once per conversion. If the converter asks
  // again, it hears that there is no data for now; giving it the same buffer would convert those
  // frames twice.
  bool handedOver = false;
  platform::AudioError error;
  const AudioConverterOutputStatus status = converter.convert(
      *output, &error,
      [&](std::uint32_t, AudioConverterInputStatus& inputStatus) -> const platform::PCMBuffer* {
        if (handedOver) {
          inputStatus = AudioConverterInputStatus::noDataNow;
          return nullptr;
        }
        handedOver = true;
        inputStatus = AudioConverterInputStatus::haveData;
        return &captured;
      });
  if (status == AudioConverterOutputStatus::error) return std::nullopt;

  const std::int16_t* samples = output->channelData<std::int16_t>(0);
  // A status other than error can still come with no frames, and then there is nothing to encode.
  if (output->frameLength() == 0 || !samples) return std::nullopt;
  const auto bytes = std::as_bytes(std::span(samples, output->frameLength()));
  return AudioChunk{base64Encode(bytes), audioLevel(captured)};
}

}  // namespace brimlet
