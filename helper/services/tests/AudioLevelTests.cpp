/*
 * Checks the meter level of a buffer: eight times the RMS of its first channel, held between 0.12
 * and 1. Buffers without float samples or without valid frames read as the floor, while NaN and
 * infinite samples read as full.
 */
#include "services/AudioLevel.h"

#include <gtest/gtest.h>

#include <limits>

#include "audio/tests/TestSignals.h"

namespace brimlet {
namespace {

using platform::AudioCommonFormat;
using platform::AudioFormat;
namespace signals = platform::testing;

const AudioFormat kMonoFloat(AudioCommonFormat::pcmFormatFloat32, 48000, 1, false);
// The level is worked out in 32-bit floats, so its floor is 0.12 as a float.
const double kFloor = static_cast<double>(0.12f);

TEST(AudioLevel, isEightTimesTheRmsBetweenTheFloorAndFullScale) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    signals::SampleFunction samples;
    double level;
  };
  // A tone's RMS is its amplitude divided by the root of two, so the amplitude of 0.05 times that
  // root matches the constant 0.05, and 8 * 0.05 is 0.4. The cap is reached at 0.125. The square
  // of 1e30 is beyond a 32-bit float and must still end at 1.
  for (const Case& c : {
           Case{"silence", signals::constant(0.0), 0.12},
           Case{"a whisper below the floor", signals::constant(0.01), 0.12},
           Case{"0.05 RMS", signals::constant(0.05), 0.4},
           Case{"0.05 RMS as a tone", signals::tone(440, 48000, 0.05 * std::sqrt(2.0)), 0.4},
           Case{"0.1 RMS", signals::constant(-0.1), 0.8},
           Case{"0.125 RMS saturates", signals::constant(0.125), 1.0},
           Case{"full scale", signals::constant(1.0), 1.0},
           Case{"far beyond full scale", signals::constant(1e30), 1.0},
           Case{"NaN samples", signals::constant(nan), 1.0},
           Case{"infinite samples", signals::constant(-inf), 1.0},
       }) {
    auto buffer = signals::makeSignal(kMonoFloat, 4800, c.samples);
    EXPECT_NEAR(audioLevel(*buffer), c.level, 1e-4) << c.what;
  }
}

TEST(AudioLevel, oneNaNAmongQuietSamplesStillPinsTheMeter) {
  auto buffer = signals::makeSignal(kMonoFloat, 2048, signals::constant(0.0));
  // Among zeros, a level that skipped this sample would be the floor.
  buffer->channelData<float>(0)[1000] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(audioLevel(*buffer), 1.0);
}

TEST(AudioLevel, isTheFloorForBuffersWithoutFloatSamplesOrFrames) {
  for (auto type : {AudioCommonFormat::pcmFormatInt16, AudioCommonFormat::pcmFormatInt32,
                    AudioCommonFormat::pcmFormatFloat64}) {
    // At 0.9 these samples would read 1.0 if they were measured, so the floor shows that they were
    // not.
    auto loud =
        signals::makeSignal(AudioFormat(type, 48000, 1, false), 4800, signals::constant(0.9));
    EXPECT_EQ(audioLevel(*loud), kFloor) << static_cast<int>(type);
  }
  auto empty = signals::makeSignal(kMonoFloat, 4800, signals::constant(0.9));
  // The 0.9 samples are still in memory; only the valid length says there are none.
  empty->setFrameLength(0);
  EXPECT_EQ(audioLevel(*empty), kFloor);
}

TEST(AudioLevel, readsOnlyTheFirstChannelAndOnlyTheValidFrames) {
  // The right channel alone would read 1.0. In the interleaved layout the two alternate, so
  // reading without skipping would take it in.
  const auto leftQuietRightLoud = [](std::uint32_t channel, std::int64_t) {
    return channel == 0 ? 0.05 : 0.9;
  };
  for (bool interleaved : {false, true}) {
    auto stereo =
        signals::makeSignal(AudioFormat(AudioCommonFormat::pcmFormatFloat32, 48000, 2, interleaved),
                            4800, leftQuietRightLoud);
    EXPECT_NEAR(audioLevel(*stereo), 0.4, 1e-4) << interleaved;
  }
  auto partly = signals::makeSignal(
      kMonoFloat, 4800, [](std::uint32_t, std::int64_t frame) { return frame < 100 ? 0.05 : 1.0; });
  // Everything after the first 100 frames is full scale and would push the level to 1.
  partly->setFrameLength(100);
  EXPECT_NEAR(audioLevel(*partly), 0.4, 1e-4);
}

}  // namespace
}  // namespace brimlet
