/*
 * Checks how a captured buffer becomes a base64 chunk with its level, and how many output frames
 * are reserved for it. Test signals go through a converter to 16 kHz mono 16-bit samples. A buffer
 * that gives no chunk must come back as nullopt and leave the caller's converter usable for the
 * next one.
 */
#include "services/AudioChunkEncoder.h"

#include <gtest/gtest.h>

#include <limits>

#include "audio/tests/TestSignals.h"

namespace brimlet {
namespace {

using platform::AudioCommonFormat;
using platform::AudioFormat;
namespace signals = platform::testing;

const AudioFormat kChunkFormat(AudioCommonFormat::pcmFormatInt16, 16000, 1, false);

TEST(OutputFrameCapacity, isTheFramesAtTheOutputRateTruncatedPlusOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::uint32_t frames;
    double inputRate;
    std::optional<std::uint32_t> capacity;
  };
  for (const Case& c : {
           // 2147483647 frames at 8000 Hz double to 4294967294, and the added one reaches the
           // largest 32-bit count; one more input frame no longer fits. A rate that is zero,
           // negative or not finite has no capacity either.
           Case{4800, 48000, 1601},
           Case{2048, 48000, 683},  // 682.67
           Case{2048, 44100, 744},  // 743.04
           Case{2048, 16000, 2049},
           Case{2048, 8000, 4097},
           Case{0, 48000, 1},
           Case{2147483647, 8000, 4294967295u},  // the largest count that fits
           Case{2147483648u, 8000, std::nullopt},
           Case{4294967295u, 1, std::nullopt},
           Case{1000, 0, std::nullopt},
           Case{1000, -48000, std::nullopt},
           Case{1000, nan, std::nullopt},
           Case{1000, inf, std::nullopt},
       }) {
    EXPECT_EQ(outputFrameCapacity(c.frames, c.inputRate, 16000), c.capacity)
        << c.frames << " frames at " << c.inputRate << " Hz";
  }
}

TEST(AudioChunkEncoder, dropsABufferThatGivesNoFramesAndKeepsGoing) {
  const AudioFormat format(AudioCommonFormat::pcmFormatFloat32, 48000, 1, false);
  auto converter = platform::AudioConverter::make(format, kChunkFormat);
  auto empty = signals::makeSignal(format, 16, signals::constant(0));
  // The buffer keeps its room for 16 frames but has no valid ones.
  empty->setFrameLength(0);
  EXPECT_EQ(encodeAudioChunk(*converter, *empty), std::nullopt);

  auto buffer = signals::makeSignal(format, 4800, signals::constant(0.05));
  // Uses the same converter again, so an empty buffer must not have ended its stream.
  const auto chunk = encodeAudioChunk(*converter, *buffer);
  ASSERT_TRUE(chunk.has_value());
  EXPECT_NEAR(chunk->level, 0.4, 1e-4);
  // Two bytes a frame, at most the capacity of 1601 frames.
  EXPECT_LE(chunk->base64.size(), (1601u * 2 + 2) / 3 * 4);
  // 1601 frames are 3202 bytes, or 1068 groups of four characters: at most 4272, and padding fills
  // the last group.
  EXPECT_EQ(chunk->base64.size() % 4, 0u);
}

TEST(AudioChunkEncoder, dropsABufferItCannotConvert) {
  const AudioFormat format(AudioCommonFormat::pcmFormatFloat32, 48000, 2, false);
  auto converter = platform::AudioConverter::make(format, kChunkFormat);
  // Differs from the converter's input format only in its rate.
  auto otherRate =
      signals::makeSignal(AudioFormat(AudioCommonFormat::pcmFormatFloat32, 44100, 2, false), 4410,
                          signals::constant(0.5));
  EXPECT_EQ(encodeAudioChunk(*converter, *otherRate), std::nullopt);
}

}  // namespace
}  // namespace brimlet
