/*
 * Checks the synthetic microphone's signal, its format as default input and its behaviour once
 * stopped. The signal tests call the static render with a start frame, so they need no running
 * microphone and no real waiting.
 */
#include "audio/SyntheticMicrophone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/AudioHardware.h"
#include "audio/tests/TestSignals.h"

namespace platform {
namespace {

// Renders into a new buffer, whose length is 0, so the loop relies on render to set the length.
std::vector<double> leftChannel(std::int64_t firstFrame, std::uint32_t frames) {
  auto buffer = PCMBuffer::make(SyntheticMicrophone::deviceFormat(), frames);
  SyntheticMicrophone::render(*buffer, firstFrame);
  std::vector<double> out;
  for (std::uint32_t i = 0; i < buffer->frameLength(); ++i)
    out.push_back(testing::sampleAt(*buffer, 0, i));
  return out;
}

TEST(SyntheticMicrophone, isTheDefaultInputDeviceAndRecords48kHzStereoFloat) {
  AudioHardware::shared().reset();
  const AudioFormat format = AudioHardware::shared().defaultInputDevice()->format();
  EXPECT_EQ(format, AudioFormat(AudioCommonFormat::pcmFormatFloat32, 48000, 2, false));
}

TEST(SyntheticMicrophone, hearsAQuietHumThatSwellsAndFades) {
  const auto start = leftChannel(0, 4800);
  const auto swell = leftChannel(60000, 4800);  // 1.25 s in: the envelope's top
  EXPECT_LT(testing::rms(start), 0.005);
  EXPECT_GT(testing::rms(swell), 0.02);
  EXPECT_LT(testing::rms(swell), 0.05);
  for (double s : swell) ASSERT_LT(std::abs(s), 0.06);
}

TEST(SyntheticMicrophone, signalRunsOnAcrossBuffersAndTheRightChannelFollowsTheLeft) {
  const auto whole = leftChannel(48000, 9600);
  auto first = leftChannel(48000, 4800);
  const auto second = leftChannel(52800, 4800);
  first.insert(first.end(), second.begin(), second.end());
  // Compares exactly: frame 52800 is 48000 + 4800, so the two halves must match the single render
  // sample for sample, whatever the buffer boundaries.
  EXPECT_EQ(first, whole);

  auto buffer = PCMBuffer::make(SyntheticMicrophone::deviceFormat(), 480);
  SyntheticMicrophone::render(*buffer, 96000);
  for (std::uint32_t i = 0; i < 480; ++i)
    ASSERT_FLOAT_EQ(buffer->channelData<float>(1)[i], 0.9f * buffer->channelData<float>(0)[i]);
}

TEST(SyntheticMicrophone, stoppedMicrophoneGivesNoBuffer) {
  SyntheticMicrophone mic;
  // Starting must succeed first, so that the null buffer below comes from stop and not from a
  // microphone that did not start.
  ASSERT_EQ(mic.start(), std::nullopt);
  mic.stop();
  EXPECT_EQ(mic.waitForBuffer(), nullptr);
}

}  // namespace
}  // namespace platform
