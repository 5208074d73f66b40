/*
 * Turns PCM input into mono output through one soxr stream that lives as long as the converter.
 * make() checks the formats and creates the stream; convert() then asks the input block for
 * buffers and feeds their first channel to soxr until the output is full, the input runs dry or
 * the stream ends. The soxr state and inputEnded_ persist between calls, so a converter that has
 * seen the end of its input cannot start another stream.
 */
#include "audio/AudioConverter.h"

#include <soxr.h>

#include <cmath>
#include <cstring>

namespace platform {
namespace {

// The _I types mean interleaved samples; with the single channel used here that is simply one
// contiguous run.
soxr_datatype_t soxrType(AudioCommonFormat format) {
  switch (format) {
    case AudioCommonFormat::pcmFormatFloat32:
      return SOXR_FLOAT32_I;
    case AudioCommonFormat::pcmFormatFloat64:
      return SOXR_FLOAT64_I;
    case AudioCommonFormat::pcmFormatInt16:
      return SOXR_INT16_I;
    case AudioCommonFormat::pcmFormatInt32:
      return SOXR_INT32_I;
    case AudioCommonFormat::otherFormat:
      break;
  }
  return SOXR_FLOAT32_I;  // unreachable: make() refuses non-PCM formats
}

bool hasSamples(const AudioFormat& format) {
  // A rate that is not finite makes the resampler loop for ever, so it is refused here.
  return format.isPCM() && format.channelCount() > 0 && std::isfinite(format.sampleRate()) &&
         format.sampleRate() > 0;
}

AudioConverterOutputStatus fail(AudioError* error, const char* message) {
  if (error) *error = AudioError{message};
  return AudioConverterOutputStatus::error;
}

}  // namespace

std::unique_ptr<AudioConverter> AudioConverter::make(const AudioFormat& from,
                                                     const AudioFormat& to) {
  if (!hasSamples(from) || !hasSamples(to) || to.channelCount() != 1) return nullptr;
  soxr_io_spec_t io = soxr_io_spec(soxrType(from.commonFormat()), soxrType(to.commonFormat()));
  io.flags = SOXR_NO_DITHER;
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_LINEAR_PHASE);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t failure = nullptr;
  soxr_t resampler =
      soxr_create(from.sampleRate(), to.sampleRate(), 1, &failure, &io, &quality, &runtime);
  if (failure || !resampler) {
    soxr_delete(resampler);
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it. The new object takes
  // ownership of the resampler.
  return std::unique_ptr<AudioConverter>(new AudioConverter(from, to, resampler));
}

AudioConverter::AudioConverter(const AudioFormat& from, const AudioFormat& to, soxr* resampler)
    : from_(from), to_(to), resampler_(resampler) {}

AudioConverter::~AudioConverter() {
  soxr_delete(resampler_);
}

// With a stride of 1 the buffer's own memory is returned; otherwise the samples are copied into
// gathered_, which the next call overwrites. For interleaved 16-bit stereo (stride 2, 2 bytes
// each), frame 3 is copied from byte 12 to byte 6.
const void* AudioConverter::firstChannel(const PCMBuffer& buffer) {
  const std::uint32_t stride = buffer.stride();
  if (stride == 1) return buffer.channelBytes(0);
  const std::size_t sampleBytes = bytesPerSample(from_.commonFormat());
  gathered_.resize(std::size_t{buffer.frameLength()} * sampleBytes);
  const std::byte* source = buffer.channelBytes(0);
  for (std::size_t frame = 0; frame < buffer.frameLength(); ++frame)
    std::memcpy(gathered_.data() + frame * sampleBytes, source + frame * stride * sampleBytes,
                sampleBytes);
  return gathered_.data();
}

AudioConverterOutputStatus AudioConverter::convert(PCMBuffer& output, AudioError* error,
                                                   const AudioConverterInputBlock& input) {
  if (output.format() != to_) return fail(error, "output buffer is not in the output format");
  // Cleared first, so a failure before any output leaves an empty buffer, not its old length.
  output.setFrameLength(0);
  std::byte* out = output.channelBytes(0);
  const std::size_t frameBytes = bytesPerSample(to_.commonFormat());
  const double inputPerOutput = from_.sampleRate() / to_.sampleRate();
  std::size_t made = 0;
  for (;;) {
    const std::size_t room = output.frameCapacity() - made;
    if (room == 0) return AudioConverterOutputStatus::haveData;
    // What goes to the resampler: a buffer's first channel, nothing (it still gives out what
    // it holds), or the end of the stream (a null input: it lets its tail out).
    static const std::byte nothing{};
    const void* samples = &nothing;
    std::size_t frames = 0;
    bool dryNow = false;
    // Once the end has been reported, the input block is not called again.
    if (!inputEnded_) {
      auto status = AudioConverterInputStatus::noDataNow;
      // For 48000 Hz to 16000 Hz the ratio is 3, so room for 100 frames asks for 300. The request
      // is capped below because converting a double too large for 32 bits is undefined.
      const double wanted = std::ceil(static_cast<double>(room) * inputPerOutput);
      const PCMBuffer* buffer =
          input(wanted < 4294967295.0 ? static_cast<std::uint32_t>(wanted) : 4294967295u, status);
      if (status == AudioConverterInputStatus::noDataNow) {
        dryNow = true;
      } else if (status == AudioConverterInputStatus::endOfStream) {
        inputEnded_ = true;
      } else {
        if (!buffer) return fail(error, "input block said it had data but gave no buffer");
        if (buffer->format() != from_)
          return fail(error, "input buffer is not in the input format");
        samples = firstChannel(*buffer);
        frames = buffer->frameLength();
      }
    }
    if (inputEnded_) samples = nullptr;
    std::size_t done = 0;
    // The null in place of a consumed count makes soxr take the whole buffer; what does not fit in
    // the output stays inside it for later rounds.
    if (soxr_error_t failure = soxr_process(resampler_, samples, frames, nullptr,
                                            out + made * frameBytes, room, &done))
      return fail(error, failure);
    made += done;
    output.setFrameLength(static_cast<std::uint32_t>(made));
    // A full output wins over a dry input, since the resampler may still hold more.
    if (dryNow)
      return done == room ? AudioConverterOutputStatus::haveData
                          : AudioConverterOutputStatus::inputRanDry;
    // If the tail exactly fills the output, the next round returns haveData and the following call
    // reports endOfStream, possibly with no frames.
    if (inputEnded_ && done < room) return AudioConverterOutputStatus::endOfStream;
  }
}

}  // namespace platform
