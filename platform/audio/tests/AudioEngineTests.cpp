/*
 * Runs an engine on a scripted microphone and checks what its tap hears. The test thread queues
 * buffers with `captureNumbered`, the audio thread delivers them to the block from `recordInto`,
 * and `waitUntilHandled` joins the two before results are read. The engine must be running before
 * anything is captured, or the device refuses the buffer.
 */
#include "audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "audio/AudioHardware.h"
#include "audio/ScriptedInputDevice.h"
#include "audio/tests/TestSignals.h"

namespace platform {
namespace {

const AudioFormat kFormat(AudioCommonFormat::pcmFormatFloat32, 44100, 1, false);

class AudioEngineTest : public ::testing::Test {
 protected:
  // Must come before the first use of `inputNode()`, because the engine binds to whichever device
  // is the default then.
  AudioEngineTest() { AudioHardware::shared().setDefaultInputDevice(mic); }
  ~AudioEngineTest() override { AudioHardware::shared().reset(); }

  // Each buffer's first sample is its number, so the order of arrival shows.
  void captureNumbered(int from, int to) {
    // Buffer 7 holds the constant 0.07. The assertion also fails if the device is not running,
    // since the buffer would be lost.
    for (int n = from; n < to; ++n)
      ASSERT_TRUE(mic->capture(testing::makeSignal(kFormat, 100, testing::constant(n / 100.0))));
  }

  // Written on the audio thread and read by the test, hence the mutex.
  struct Heard {
    std::mutex mutex;
    std::vector<int> numbers;
    std::vector<std::int64_t> sampleTimes;
    bool onCallerThread = false;
  };
  AudioTapBlock recordInto(Heard& heard) {
    // Taken when the block is made, on the test's own thread, to compare with the thread that
    // later runs it.
    const auto caller = std::this_thread::get_id();
    return [&heard, caller](const PCMBuffer& buffer, AudioTime when) {
      std::lock_guard lock(heard.mutex);
      // Rounding is needed because 0.07 stored as a float and multiplied by 100 is not exactly 7.
      heard.numbers.push_back(static_cast<int>(std::lround(testing::sampleAt(buffer, 0, 0) * 100)));
      heard.sampleTimes.push_back(when.sampleTime);
      heard.onCallerThread |= std::this_thread::get_id() == caller;
    };
  }

  // Declared before `engine`, so it is destroyed after it.
  std::shared_ptr<ScriptedInputDevice> mic = std::make_shared<ScriptedInputDevice>(kFormat);
  AudioEngine engine;
};

TEST_F(AudioEngineTest, inputNodeReportsTheDefaultDevicesFormat) {
  EXPECT_EQ(engine.inputNode().inputFormat(0), kFormat);
}

TEST_F(AudioEngineTest, tapHearsEveryCapturedBufferInOrderOnTheAudioThread) {
  Heard heard;
  engine.inputNode().installTap(0, 2048, kFormat, recordInto(heard));
  ASSERT_EQ(engine.start(), std::nullopt);
  EXPECT_TRUE(engine.isRunning());
  captureNumbered(0, 20);
  // `capture` only queues, so without this wait the last tap calls might still be to come.
  ASSERT_TRUE(mic->waitUntilHandled());
  std::lock_guard lock(heard.mutex);
  std::vector<int> expected(20);
  for (int n = 0; n < 20; ++n) expected[n] = n;
  EXPECT_EQ(heard.numbers, expected);
  // Each buffer has 100 frames, so buffer n begins at sample time n * 100.
  EXPECT_EQ(heard.sampleTimes[1], 100);
  EXPECT_EQ(heard.sampleTimes[19], 1900);
  EXPECT_FALSE(heard.onCallerThread);
}

TEST_F(AudioEngineTest, removedTapHearsNothingMoreWhileTheEngineRuns) {
  Heard heard;
  engine.inputNode().installTap(0, 2048, kFormat, recordInto(heard));
  ASSERT_EQ(engine.start(), std::nullopt);
  captureNumbered(0, 3);
  ASSERT_TRUE(mic->waitUntilHandled());
  engine.inputNode().removeTap(0);
  EXPECT_FALSE(engine.inputNode().hasTap(0));
  // These captures must still be accepted and taken by the audio thread: removing the tap silences
  // it without stopping the engine.
  captureNumbered(3, 6);
  ASSERT_TRUE(mic->waitUntilHandled());
  std::lock_guard lock(heard.mutex);
  EXPECT_EQ(heard.numbers, (std::vector<int>{0, 1, 2}));
}

TEST_F(AudioEngineTest, failedStartLeavesTheEngineStoppedAndTheNextStartWorks) {
  mic->failNextStart("device busy");
  const auto error = engine.start();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, "device busy");
  EXPECT_FALSE(engine.isRunning());
  // The device refuses the buffer, so the failed start did not leave it capturing.
  EXPECT_FALSE(mic->capture(testing::makeSignal(kFormat, 10, testing::constant(0))));

  EXPECT_EQ(engine.start(), std::nullopt);
  EXPECT_TRUE(engine.isRunning());
  // The failed attempt is not counted.
  EXPECT_EQ(mic->startCount(), 1);
}

TEST_F(AudioEngineTest, stopsAndStartsAgain) {
  Heard heard;
  engine.inputNode().installTap(0, 2048, kFormat, recordInto(heard));
  ASSERT_EQ(engine.start(), std::nullopt);
  engine.stop();
  EXPECT_FALSE(engine.isRunning());
  EXPECT_FALSE(mic->isRunning());
  // The tap is not installed again, so hearing buffer 7 shows that it survives a stop.
  ASSERT_EQ(engine.start(), std::nullopt);
  captureNumbered(7, 8);
  ASSERT_TRUE(mic->waitUntilHandled());
  std::lock_guard lock(heard.mutex);
  EXPECT_EQ(heard.numbers, (std::vector<int>{7}));
  // Sample times count from the latest start.
  EXPECT_EQ(heard.sampleTimes, (std::vector<std::int64_t>{0}));
}

TEST_F(AudioEngineTest, secondTapOnTheBusIsAProgrammingError) {
  // This style runs the test program anew for the child process instead of continuing from a plain
  // fork, which is unreliable once threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  engine.inputNode().installTap(0, 2048, kFormat, [](const PCMBuffer&, AudioTime) {});
  // The pattern is the text of the failed check, so renaming `tap_` means changing it here too.
  EXPECT_DEATH(engine.inputNode().installTap(0, 2048, kFormat, [](const PCMBuffer&, AudioTime) {}),
               "check failed: !tap_");
}

}  // namespace
}  // namespace platform
