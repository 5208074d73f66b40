#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio/AudioFormat.h"
#include "audio/PCMBuffer.h"

struct soxr;

namespace platform {

// What an input block says about the buffer it returns.
enum class AudioConverterInputStatus {
  haveData,     // the returned buffer holds input
  noDataNow,    // nothing now; more may come in a later conversion
  endOfStream,  // nothing now or ever: the converter lets its held-back tail out
};

enum class AudioConverterOutputStatus {
  haveData,     // the output buffer is full
  inputRanDry,  // the input block had nothing more; the output holds what could be made
  endOfStream,  // the input has ended and all of it has come out
  error,
};

// Hands the converter its next input. `packetCount` is how many input frames would fill the
// output; the block may return any number.
using AudioConverterInputBlock =
    std::function<const PCMBuffer*(std::uint32_t packetCount, AudioConverterInputStatus& status)>;

// A streaming sample-rate and format converter from one PCM format to a mono PCM format. It
// takes the first input channel, resamples it (high quality, linear phase, no dither) and
// writes the output sample type, clipping integer samples at full scale. Its filter state
// carries over from one conversion to the next, so a stream cut into buffers of any sizes
// converts as one piece; it lets its held-back tail out only when the input block reports the
// end of the stream.
//
// Threading: one thread at a time.
class AudioConverter {
 public:
  // Null when the platform cannot convert between the two: a format that is not PCM, has no
  // channels or no positive finite rate, or an output of more than one channel.
  static std::unique_ptr<AudioConverter> make(const AudioFormat& from, const AudioFormat& to);
  ~AudioConverter();
  AudioConverter(const AudioConverter&) = delete;
  AudioConverter& operator=(const AudioConverter&) = delete;

  const AudioFormat& inputFormat() const { return from_; }
  const AudioFormat& outputFormat() const { return to_; }

  // Fills `output` (from its first frame, up to its capacity) from the buffers that `input`
  // hands over, and sets its frame length to the frames made. On failure the status is
  // `error` and `error`, when given, says why.
  AudioConverterOutputStatus convert(PCMBuffer& output, AudioError* error,
                                     const AudioConverterInputBlock& input);

 private:
  AudioConverter(const AudioFormat& from, const AudioFormat& to, soxr* resampler);
  // The first channel's samples as one contiguous run.
  const void* firstChannel(const PCMBuffer& buffer);

  AudioFormat from_;
  AudioFormat to_;
  soxr* resampler_;
  bool inputEnded_ = false;
  std::vector<std::byte> gathered_;  // channel 0 of interleaved input
};

}  // namespace platform
