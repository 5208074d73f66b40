/*
 * Checks the converter from stereo or mono input of several rates and sample types down to 16-bit
 * mono at 16 kHz. `convertOnce` makes a single call with at most one input buffer, and
 * `convertInPieces` chains such calls on one converter to imitate a stream. Most tests compare the
 * resulting samples with a known tone or with another way of cutting the same signal.
 */
#include "audio/AudioConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "audio/tests/TestSignals.h"

namespace platform {
namespace {

using F = AudioCommonFormat;
using testing::amplitudeAt;
using testing::makeSignal;
using testing::sampleAt;
using testing::tone;

const AudioFormat kMono16k(F::pcmFormatInt16, 16000, 1, false);
const AudioFormat kStereo48k(F::pcmFormatFloat32, 48000, 2, false);

// Left channel a 1 kHz tone, right channel a 3 kHz one: whatever of 3 kHz reaches the output
// came from the wrong channel.
testing::SampleFunction leftAndRightTones(double rate) {
  // The returned function keeps `rate` by value, so it outlives this call.
  return [rate](std::uint32_t channel, std::int64_t frame) {
    return tone(channel == 0 ? 1000.0 : 3000.0, rate, 0.5)(channel, frame);
  };
}

// `samples` holds channel 0 of the valid output frames, and `error` stays as constructed unless
// the converter fills it.
struct Conversion {
  AudioConverterOutputStatus status;
  std::vector<double> samples;
  AudioError error;
};

// One conversion into a buffer of `capacity` frames, handing over `input` (if any) once.
Conversion convertOnce(
    AudioConverter& converter, const PCMBuffer* input, std::uint32_t capacity,
    AudioConverterInputStatus afterwards = AudioConverterInputStatus::noDataNow) {
  auto output = PCMBuffer::make(converter.outputFormat(), capacity);
  bool handedOver = false;
  Conversion result;
  result.status =
      converter.convert(*output, &result.error,
                        [&](std::uint32_t, AudioConverterInputStatus& status) -> const PCMBuffer* {
                          // The converter may ask more than once in a call. The first request gets
                          // `input`; later ones get null with `afterwards`, which says whether the
                          // stream merely pauses or is over. With no `input`, even the first
                          // request gets null.
                          if (handedOver || !input) {
                            status = afterwards;
                            return nullptr;
                          }
                          handedOver = true;
                          status = AudioConverterInputStatus::haveData;
                          return input;
                        });
  for (std::uint32_t i = 0; i < output->frameLength(); ++i)
    result.samples.push_back(sampleAt(*output, 0, i));
  return result;
}

// `totalFrames` of `signal` in `format`, cut into buffers of the given sizes (cycled), each
// converted on its own into a buffer with room for all of its output.
std::vector<double> convertInPieces(const AudioFormat& format,
                                    const testing::SampleFunction& signal, std::int64_t totalFrames,
                                    const std::vector<std::uint32_t>& sizes) {
  // One converter serves all the pieces, since the state it carries from one to the next is what
  // the callers test.
  auto converter = AudioConverter::make(format, kMono16k);
  std::vector<double> out;
  std::int64_t at = 0;
  // The sizes repeat until `totalFrames` is reached, and the last piece is cut short to fit. A
  // size of 0 is allowed, but at least one size must be positive or `at` would never advance.
  for (std::size_t k = 0; at < totalFrames; ++k) {
    const auto frames = static_cast<std::uint32_t>(
        std::min<std::int64_t>(sizes[k % sizes.size()], totalFrames - at));
    // Generated from frame `at` on, so the tone continues across the cut without a phase jump.
    auto piece = makeSignal(format, frames, signal, at);
    const auto converted = convertOnce(*converter, piece.get(), frames + 1024);
    // Running dry, rather than having more data, confirms that the output buffer was large enough
    // for everything available. The stream is never ended here, so a tail the converter still
    // holds is not in the result.
    EXPECT_EQ(converted.status, AudioConverterOutputStatus::inputRanDry);
    out.insert(out.end(), converted.samples.begin(), converted.samples.end());
    at += frames;
  }
  return out;
}

TEST(AudioConverter, cannotBeMadeBetweenFormatsItCannotConvert) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    AudioFormat from;
    AudioFormat to;
  };
  // NaN needs a case of its own: every ordered comparison with it is false, so a test such as
  // `rate <= 0` alone would let it through.
  for (const Case& c : {
           Case{"no input device: 0 Hz", AudioFormat(F::pcmFormatFloat32, 0, 2, false), kMono16k},
           Case{"no input device: 0 channels", AudioFormat(F::pcmFormatFloat32, 48000, 0, false),
                kMono16k},
           Case{"negative rate", AudioFormat(F::pcmFormatFloat32, -48000, 2, false), kMono16k},
           Case{"NaN rate", AudioFormat(F::pcmFormatFloat32, nan, 2, false), kMono16k},
           Case{"infinite rate", AudioFormat(F::pcmFormatFloat32, inf, 2, false), kMono16k},
           Case{"compressed input", AudioFormat(F::otherFormat, 48000, 2, false), kMono16k},
           Case{"stereo output", kStereo48k, AudioFormat(F::pcmFormatInt16, 16000, 2, false)},
           Case{"output without a rate", kStereo48k, AudioFormat(F::pcmFormatInt16, 0, 1, false)},
       }) {
    EXPECT_EQ(AudioConverter::make(c.from, c.to), nullptr) << c.what;
  }
}

TEST(AudioConverter, takesTheFirstChannelOfEverySampleTypeAndLayoutAlike) {
  const std::int64_t frames = 4800;
  // 4800 frames at 48 kHz last 100 ms, which is about 1600 frames at 16 kHz, less what is held
  // back at the end.
  const auto reference = convertInPieces(kStereo48k, leftAndRightTones(48000), frames, {4800});
  ASSERT_GT(reference.size(), 1000u);
  // The last 800 frames are 50 ms, a whole number of periods of both tones (50 and 150), and lie
  // well past the start of the stream. At 16 kHz output, 3 kHz is below half the rate, so a leak
  // from the right channel would survive the conversion and show here.
  EXPECT_NEAR(amplitudeAt({reference.end() - 800, reference.end()}, 1000, 16000), 0.5, 0.01);
  EXPECT_LT(amplitudeAt({reference.end() - 800, reference.end()}, 3000, 16000), 0.001);

  for (F type : {F::pcmFormatFloat32, F::pcmFormatFloat64, F::pcmFormatInt16, F::pcmFormatInt32}) {
    for (bool interleaved : {false, true}) {
      const AudioFormat format(type, 48000, 2, interleaved);
      const auto out = convertInPieces(format, leftAndRightTones(48000), frames, {4800});
      ASSERT_EQ(out.size(), reference.size()) << static_cast<int>(type) << interleaved;
      // Integer inputs are rounded before they are converted, so results may differ from the float
      // reference by up to two 16-bit steps.
      for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], reference[i], 2.0 / 32768) << "frame " << i;
    }
  }
}

TEST(AudioConverter, keepsItsStateSoAStreamCutAnywhereConvertsAsOnePiece) {
  const auto signal = leftAndRightTones(44100);
  const auto whole =
      convertInPieces(AudioFormat(F::pcmFormatFloat32, 44100, 2, false), signal, 44100, {44100});
  // The sizes add up to 8340 frames, so the list is gone through a little over five times. It
  // includes a single frame and an empty buffer, the cuts most likely to upset carried state.
  const auto cut = convertInPieces(AudioFormat(F::pcmFormatFloat32, 44100, 2, false), signal, 44100,
                                   {1, 480, 2047, 4800, 13, 0, 999});
  // Exact equality is intended: how the stream is cut must not change even one output step.
  EXPECT_EQ(cut, whole);
}

TEST(AudioConverter, holdsBackWhatDoesNotFitAndGivesItOutLater) {
  auto converter = AudioConverter::make(kStereo48k, kMono16k);
  auto input = makeSignal(kStereo48k, 4800, leftAndRightTones(48000));
  // About 1600 frames are due but only 100 fit, so the status says that there is more.
  const auto first = convertOnce(*converter, input.get(), 100);
  EXPECT_EQ(first.status, AudioConverterOutputStatus::haveData);
  EXPECT_EQ(first.samples.size(), 100u);
  // No input is offered this time, so all these samples must come from what the converter kept.
  const auto rest = convertOnce(*converter, nullptr, 4000);
  EXPECT_EQ(rest.status, AudioConverterOutputStatus::inputRanDry);

  std::vector<double> joined = first.samples;
  joined.insert(joined.end(), rest.samples.begin(), rest.samples.end());
  EXPECT_EQ(joined, convertInPieces(kStereo48k, leftAndRightTones(48000), 4800, {4800}));
}

TEST(AudioConverter, givesOutItsTailAtTheEndOfTheStreamSoTheLengthFollowsTheRates) {
  // Covers a whole-number ratio (48000 to 16000 is 3:1), a fractional one, and a rate below the
  // output's.
  for (double rate : {48000.0, 44100.0, 8000.0}) {
    const AudioFormat format(F::pcmFormatFloat32, rate, 1, false);
    auto converter = AudioConverter::make(format, kMono16k);
    auto oneSecond = makeSignal(format, static_cast<std::uint32_t>(rate), tone(440, rate, 0.3));
    // One second in must give about 16000 frames out, and 20000 leaves room for them. Ending the
    // stream is what makes the converter release its tail; with `noDataNow` the output would come
    // out shorter.
    const auto converted =
        convertOnce(*converter, oneSecond.get(), 20000, AudioConverterInputStatus::endOfStream);
    EXPECT_EQ(converted.status, AudioConverterOutputStatus::endOfStream) << rate;
    EXPECT_NEAR(static_cast<double>(converted.samples.size()), 16000.0, 1.0) << rate;
  }
}

TEST(AudioConverter, clipsLoudInputAtFullScaleInsteadOfWrappingAround) {
  const AudioFormat format(F::pcmFormatFloat32, 48000, 1, false);
  auto converter = AudioConverter::make(format, kMono16k);
  // A peak of 1.8 is well beyond full scale, so both halves of the wave must be clipped.
  auto loud = makeSignal(format, 9600, tone(500, 48000, 1.8));
  const auto out = convertOnce(*converter, loud.get(), 4000).samples;
  ASSERT_GT(out.size(), 2000u);
  // The first 500 frames are skipped so that the start of the stream does not count. The limits
  // are uneven because 16-bit samples run from -32768 to 32767.
  const auto [low, high] = std::minmax_element(out.begin() + 500, out.end());
  EXPECT_EQ(*high, 32767.0 / 32768.0);
  EXPECT_EQ(*low, -1.0);
  // A wrapped sample would jump between the two extremes within one output frame.
  for (std::size_t i = 501; i < out.size(); ++i) ASSERT_LT(std::abs(out[i] - out[i - 1]), 0.5);
}

TEST(AudioConverter, addsNoDitherSoSilenceAndSignalsBelowOneStepStayZero) {
  const AudioFormat format(F::pcmFormatFloat32, 48000, 1, false);
  auto converter = AudioConverter::make(format, kMono16k);
  // One output step is 1/32768, about 3e-5, so a peak of 1e-6 must round to zero; dither would
  // push some samples to a neighbouring step.
  auto faint = makeSignal(format, 9600, tone(300, 48000, 1e-6));
  for (double s : convertOnce(*converter, faint.get(), 4000).samples) ASSERT_EQ(s, 0.0);
}

TEST(AudioConverter, reportsAnErrorForBuffersInAnotherFormat) {
  auto converter = AudioConverter::make(kStereo48k, kMono16k);
  // Only the channel count differs from what the converter expects. The tone has amplitude 0, as
  // its content does not matter.
  auto mono = makeSignal(AudioFormat(F::pcmFormatFloat32, 48000, 1, false), 480, tone(1, 1, 0));
  const auto wrongInput = convertOnce(*converter, mono.get(), 200);
  EXPECT_EQ(wrongInput.status, AudioConverterOutputStatus::error);
  EXPECT_FALSE(wrongInput.error.message.empty());

  auto floatOutput = PCMBuffer::make(AudioFormat(F::pcmFormatFloat32, 16000, 1, false), 200);
  const auto status =
      converter->convert(*floatOutput, nullptr, [](std::uint32_t, AudioConverterInputStatus& s) {
        s = AudioConverterInputStatus::noDataNow;
        return nullptr;
      });
  EXPECT_EQ(status, AudioConverterOutputStatus::error);
}

}  // namespace
}  // namespace platform
