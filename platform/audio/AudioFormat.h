#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The sample types of linear PCM; `otherFormat` is anything else (a compressed stream).
enum class AudioCommonFormat {
  otherFormat,
  pcmFormatFloat32,
  pcmFormatFloat64,
  pcmFormatInt16,
  pcmFormatInt32
};

// Bytes of one sample; 0 for `otherFormat`.
std::size_t bytesPerSample(AudioCommonFormat format);

// A stream format: sample type, rate and channel layout. A plain value: any thread. A format
// with 0 Hz and 0 channels is what an input node reports when there is no input device.
class AudioFormat {
 public:
  AudioFormat(AudioCommonFormat commonFormat, double sampleRate, std::uint32_t channelCount,
              bool interleaved)
      : commonFormat_(commonFormat),
        sampleRate_(sampleRate),
        channelCount_(channelCount),
        interleaved_(interleaved) {}

  AudioCommonFormat commonFormat() const { return commonFormat_; }
  double sampleRate() const { return sampleRate_; }
  std::uint32_t channelCount() const { return channelCount_; }
  bool isInterleaved() const { return interleaved_; }
  bool isPCM() const { return commonFormat_ != AudioCommonFormat::otherFormat; }

  bool operator==(const AudioFormat&) const = default;

 private:
  AudioCommonFormat commonFormat_;
  double sampleRate_;
  std::uint32_t channelCount_;
  bool interleaved_;
};

// Why an audio operation failed.
struct AudioError {
  std::string message;
};

}  // namespace platform
