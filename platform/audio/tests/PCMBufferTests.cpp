/*
 * Checks what PCMBuffer::make refuses, what a new buffer holds, which sample types it hands out
 * and where each channel's samples lie. Each test makes its own buffers, so no state passes
 * between tests. Layout is checked through differences between channel pointers, which count
 * samples, not bytes.
 */
#include "audio/PCMBuffer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using F = AudioCommonFormat;

TEST(PCMBuffer, isRefusedForFormatsWithoutSamplesAndForSizesBeyondMemory) {
  EXPECT_EQ(PCMBuffer::make(AudioFormat(F::otherFormat, 48000, 2, false), 16), nullptr);
  EXPECT_EQ(PCMBuffer::make(AudioFormat(F::pcmFormatFloat32, 48000, 0, false), 16), nullptr);
  // 2^30 frames of 2^32 - 1 double channels: more bytes than an address can count.
  EXPECT_EQ(PCMBuffer::make(AudioFormat(F::pcmFormatFloat64, 48000, 0xFFFFFFFFu, false), 1u << 30),
            nullptr);
}

TEST(PCMBuffer, startsEmptyAndSilent) {
  auto buffer = PCMBuffer::make(AudioFormat(F::pcmFormatInt16, 16000, 1, false), 8);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->frameCapacity(), 8u);
  EXPECT_EQ(buffer->frameLength(), 0u);
  // Reads by capacity because the length is still 0: the storage must be zeroed before any frame
  // counts as valid.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(buffer->channelData<std::int16_t>(0)[i], 0);
}

TEST(PCMBuffer, givesTypedSamplesOnlyForItsOwnSampleType) {
  struct Case {
    F format;
    bool asFloat, asDouble, asInt16, asInt32;
  };
  for (const Case& c : {Case{F::pcmFormatFloat32, true, false, false, false},
                        Case{F::pcmFormatFloat64, false, true, false, false},
                        Case{F::pcmFormatInt16, false, false, true, false},
                        Case{F::pcmFormatInt32, false, false, false, true}}) {
    auto buffer = PCMBuffer::make(AudioFormat(c.format, 44100, 2, false), 4);
    ASSERT_NE(buffer, nullptr);
    // In each case exactly one of the four types matches; the other three must give null instead
    // of the same bytes read as a wrong type.
    EXPECT_EQ(buffer->channelData<float>(1) != nullptr, c.asFloat);
    EXPECT_EQ(buffer->channelData<double>(1) != nullptr, c.asDouble);
    EXPECT_EQ(buffer->channelData<std::int16_t>(1) != nullptr, c.asInt16);
    EXPECT_EQ(buffer->channelData<std::int32_t>(1) != nullptr, c.asInt32);
  }
}

TEST(PCMBuffer, laysInterleavedChannelsOneSampleApartAndSeparateOnesACapacityApart) {
  auto interleaved = PCMBuffer::make(AudioFormat(F::pcmFormatFloat32, 48000, 3, true), 10);
  EXPECT_EQ(interleaved->stride(), 3u);
  float* first = interleaved->channelData<float>(0);
  float* second = interleaved->channelData<float>(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(interleaved->channelData<float>(2) - first, 2);
  second[2 * interleaved->stride()] = 0.5f;  // channel 1, frame 2
  // Frame 2 of channel 1 is 2 * 3 + 1 = 7 samples from the start, as `second` begins one sample
  // after `first`.
  EXPECT_EQ(first[2 * 3 + 1], 0.5f);

  auto separate = PCMBuffer::make(AudioFormat(F::pcmFormatFloat32, 48000, 3, false), 10);
  EXPECT_EQ(separate->stride(), 1u);
  // Channel 2 begins two whole capacities after channel 0, 2 * 10 = 20, even though the length is
  // still 0.
  EXPECT_EQ(separate->channelData<float>(2) - separate->channelData<float>(0), 20);
}

}  // namespace
}  // namespace platform
