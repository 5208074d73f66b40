/*
 * Allocates one block for all channels of a PCM format and works out where each channel begins in
 * it. `make` rejects formats and sizes it cannot hold by returning null, while a bad length or
 * channel index later on fails a check.
 */
#include "audio/PCMBuffer.h"

#include <limits>
#include <new>

#include "runloop/Check.h"

namespace platform {

std::unique_ptr<PCMBuffer> PCMBuffer::make(const AudioFormat& format, std::uint32_t frameCapacity) {
  if (!format.isPCM() || format.channelCount() == 0) return nullptr;
  const std::size_t bytesPerFrame = bytesPerSample(format.commonFormat()) * format.channelCount();
  // Dividing the limit keeps the test itself from overflowing, which multiplying the two sizes
  // could do.
  if (frameCapacity > std::numeric_limits<std::size_t>::max() / bytesPerFrame) return nullptr;
  std::unique_ptr<std::byte[]> storage;
  try {
    // Value-initialised: a buffer's unwritten frames read as silence.
    storage = std::make_unique<std::byte[]>(bytesPerFrame * frameCapacity);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return std::unique_ptr<PCMBuffer>(new PCMBuffer(format, frameCapacity, std::move(storage)));
}

PCMBuffer::PCMBuffer(const AudioFormat& format, std::uint32_t frameCapacity,
                     std::unique_ptr<std::byte[]> storage)
    : format_(format), frameCapacity_(frameCapacity), storage_(std::move(storage)) {}

void PCMBuffer::setFrameLength(std::uint32_t frames) {
  PLATFORM_CHECK(frames <= frameCapacity_);
  frameLength_ = frames;
}

std::byte* PCMBuffer::channelBytes(std::uint32_t channel) {
  PLATFORM_CHECK(channel < format_.channelCount());
  const std::size_t sampleBytes = bytesPerSample(format_.commonFormat());
  // With 16-bit stereo and a capacity of 100, channel 1 begins at byte 2 when interleaved and at
  // byte 200 otherwise. The capacity counts here, not the valid length, so `setFrameLength` never
  // moves a channel.
  const std::size_t offset = format_.isInterleaved()
                                 ? channel * sampleBytes
                                 : std::size_t{channel} * frameCapacity_ * sampleBytes;
  return storage_.get() + offset;
}

const std::byte* PCMBuffer::channelBytes(std::uint32_t channel) const {
  return const_cast<PCMBuffer*>(this)->channelBytes(channel);
}

}  // namespace platform
