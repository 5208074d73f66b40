#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "audio/AudioFormat.h"

namespace platform {

// A buffer of linear PCM frames in one format: room for `frameCapacity()` frames, of which the
// first `frameLength()` are valid. Samples of one channel lie `stride()` samples apart: 1 when
// each channel has a buffer of its own, the channel count when they are interleaved.
//
// Threading: one thread at a time; a buffer handed to a tap is only read during the call.
class PCMBuffer {
 public:
  // Null when the format is not PCM, has no channels, or the frames do not fit in memory.
  static std::unique_ptr<PCMBuffer> make(const AudioFormat& format, std::uint32_t frameCapacity);

  const AudioFormat& format() const { return format_; }
  std::uint32_t frameCapacity() const { return frameCapacity_; }
  std::uint32_t frameLength() const { return frameLength_; }
  void setFrameLength(std::uint32_t frames);  // at most the capacity
  std::uint32_t stride() const { return format_.isInterleaved() ? format_.channelCount() : 1; }

  // The first sample of `channel` when the samples are of type `Sample` (float, double,
  // std::int16_t, std::int32_t), null otherwise: a buffer of 16-bit samples has no float data.
  template <class Sample>
  Sample* channelData(std::uint32_t channel) {
    return holds<Sample>() ? reinterpret_cast<Sample*>(channelBytes(channel)) : nullptr;
  }
  template <class Sample>
  const Sample* channelData(std::uint32_t channel) const {
    return holds<Sample>() ? reinterpret_cast<const Sample*>(channelBytes(channel)) : nullptr;
  }

  // The bytes of the first sample of `channel`, whatever the sample type.
  std::byte* channelBytes(std::uint32_t channel);
  const std::byte* channelBytes(std::uint32_t channel) const;

 private:
  PCMBuffer(const AudioFormat& format, std::uint32_t frameCapacity,
            std::unique_ptr<std::byte[]> storage);

  template <class Sample>
  bool holds() const {
    using S = std::remove_cv_t<Sample>;
    switch (format_.commonFormat()) {
      case AudioCommonFormat::pcmFormatFloat32:
        return std::is_same_v<S, float>;
      case AudioCommonFormat::pcmFormatFloat64:
        return std::is_same_v<S, double>;
      case AudioCommonFormat::pcmFormatInt16:
        return std::is_same_v<S, std::int16_t>;
      case AudioCommonFormat::pcmFormatInt32:
        return std::is_same_v<S, std::int32_t>;
      case AudioCommonFormat::otherFormat:
        break;
    }
    return false;
  }

  AudioFormat format_;
  std::uint32_t frameCapacity_;
  std::uint32_t frameLength_ = 0;
  std::unique_ptr<std::byte[]> storage_;
};

}  // namespace platform
