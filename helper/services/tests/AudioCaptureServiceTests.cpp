/*
 * Drives AudioCaptureService with a scripted microphone, a scripted permission and a virtual main
 * loop, and checks what its delegate hears. A test starts the service, feeds it sound through
 * hear(), which returns once the buffers are handled, and then calls runPending() to let the
 * queued delegate calls arrive. RecordingDelegate writes those calls into a record the fixture
 * owns, so the record can still be read after the delegate is gone. Tests that measure sound turn
 * the base64 chunks back into samples with decodeChunk.
 */
#include "services/AudioCaptureService.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioHardware.h"
#include "audio/ScriptedInputDevice.h"
#include "audio/tests/TestSignals.h"
#include "capture/CaptureHardware.h"

namespace brimlet {
namespace {

using platform::AudioCommonFormat;
using platform::AudioFormat;
using platform::ReplyDelivery;
using platform::capture::AuthorizationStatus;
using platform::capture::MediaType;
namespace signals = platform::testing;

// At the 16 kHz of the chunks, three of these frames become one: a buffer of 4800 frames is 100 ms
// and gives about 1600 samples.
const AudioFormat kStereo48k(AudioCommonFormat::pcmFormatFloat32, 48000, 2, false);

// The 16-bit little-endian samples a chunk carries, as full-scale values.
std::vector<double> decodeChunk(const std::string& base64) {
  // Each character adds six bits, and a byte is taken out as soon as eight are there. "AIA=" has
  // the values 0, 8, 0: after the second character 12 bits give the byte 0x00 and leave 4, after
  // the third 10 bits give 0x80. The bytes 00 80 are the sample -32768, so the result is -1.0.
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : base64) {
    // Padding ends the data; the two or four bits left over at that point belong to no byte and
    // are dropped.
    if (c == '=') break;
    const auto value = alphabet.find(c);
    EXPECT_NE(value, std::string::npos) << "not base64: " << c;
    // Used bits are never cleared. They move up and fall off the unsigned value, and the cast to a
    // byte below cuts away the rest; at most 12 bits matter at a time.
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  // An odd count would mean half a sample; the loop below stops before such a byte, so it never
  // reads past the end.
  EXPECT_EQ(bytes.size() % 2, 0u);
  std::vector<double> samples;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The bytes widen to int before the shift, so the high byte is kept, and the cast to 16 bits
    // brings back the sign.
    const auto sample = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
    samples.push_back(sample / 32768.0);
  }
  return samples;
}

// Writes down every callback, in order, and whether each came on the main thread.
class RecordingDelegate final : public AudioCaptureServiceDelegate {
 public:
  // Lives outside the delegate so that it survives it. `chunks` and `levels` grow together: the
  // same index in both is the same callback.
  struct Heard {
    std::vector<std::string>
        calls;  // "started", "stopped", "chunk", "denied", "denied (can request)"
    std::vector<std::string> chunks;
    std::vector<double> levels;
    // Stays true after a single call off the main thread, until the record is cleared.
    bool offMainThread = false;
  };
  // Keeps a reference, so the record must outlive the delegate. Tests clear it by assigning to it
  // in place, which leaves the reference good.
  explicit RecordingDelegate(Heard& heard) : heard_(heard) {}

  // The service gets only this weak pointer, so a test can destroy the delegate while calls to it
  // are still queued.
  platform::WeakPtr<AudioCaptureServiceDelegate> weak() { return weakFactory_.weak(); }

  void audioCaptureDidStart() override { note("started"); }
  void audioCaptureDidStop() override { note("stopped"); }
  void audioCaptureDidReceiveChunk(const std::string& chunk, double level) override {
    note("chunk");
    heard_.chunks.push_back(chunk);
    heard_.levels.push_back(level);
  }
  void audioCapturePermissionDenied(bool canRequest) override {
    // The two texts keep a refusal by the user or system ("denied") apart from an engine that did
    // not start ("denied (can request)").
    note(canRequest ? "denied (can request)" : "denied");
  }

 private:
  void note(const char* call) {
    heard_.offMainThread |= !platform::RunLoop::main().isMainThread();
    heard_.calls.emplace_back(call);
  }
  Heard& heard_;
  // Declared last, so it is destroyed first, before the members a late call would use.
  platform::WeakFactory<RecordingDelegate> weakFactory_{this};
};

using Calls = std::vector<std::string>;

// A service that is allowed to record from a 48 kHz stereo microphone, not yet started. Members
// are destroyed in reverse order, so `heard` outlives the delegate that writes to it.
class AudioCaptureServiceTest : public ::testing::Test {
 protected:
  AudioCaptureServiceTest() {
    // The service member already exists here. That works because the default device matters only
    // from start() on.
    useMicrophone(kStereo48k);
    setAccess(AuthorizationStatus::authorized);
  }
  ~AudioCaptureServiceTest() override {
    service.reset();  // ends the audio thread while the main loop is still there
    // The hardware object is shared by the whole process; without this the scripted microphone
    // would still be the default in the next test.
    platform::AudioHardware::shared().reset();
  }

  // Replaces the default input device; takes effect for a service that has not started yet.
  void useMicrophone(const AudioFormat& format) {
    // A new device also starts with a fresh startCount().
    mic = std::make_shared<platform::ScriptedInputDevice>(format);
    platform::AudioHardware::shared().setDefaultInputDevice(mic);
  }
  void setAccess(AuthorizationStatus status) {
    privacy->setAuthorizationStatus(MediaType::audio, status);
  }
  // The user has not been asked, will answer `grants`, and the answer waits for releaseAnswer().
  void askUserWhoAnswers(bool grants) {
    setAccess(AuthorizationStatus::notDetermined);
    privacy->setAccessAnswer(MediaType::audio, grants);
    // Stays in force for later requests of the same test, until the mode is set again.
    privacy->answerDelivery().setMode(ReplyDelivery::Mode::held);
  }
  void releaseAnswer() { privacy->answerDelivery().releaseHeld(); }

  // Has the microphone hear `count` buffers of `frames` frames of `signal`, continuing from
  // where the last one ended, and waits until the service has handled them.
  void hear(int count, std::uint32_t frames, const signals::SampleFunction& signal) {
    for (int i = 0; i < count; ++i) {
      // Starting at `heardFrames` keeps a tone's phase unbroken across buffers: with 4800 frames
      // each, the second buffer begins at frame 4800. A jump there would add sound that is not in
      // the signal. A failed ASSERT leaves only this helper, not the test that called it.
      ASSERT_TRUE(mic->capture(signals::makeSignal(mic->format(), frames, signal, heardFrames)));
      heardFrames += frames;
    }
    // Covers the audio side only; the delegate calls still wait for runPending().
    ASSERT_TRUE(mic->waitUntilHandled());
  }
  void runPending() { main.loop().runUntilIdle(); }

  // Decodes every chunk since the record was last cleared, not just the new ones.
  std::vector<double> allChunkSamples() const {
    std::vector<double> samples;
    for (const auto& chunk : heard.chunks) {
      const auto decoded = decodeChunk(chunk);
      samples.insert(samples.end(), decoded.begin(), decoded.end());
    }
    return samples;
  }

  platform::VirtualMainLoop main;  // first in, last out: it outlives the audio thread
  platform::capture::ScopedCaptureHardware privacy;  // the user's microphone permission
  std::shared_ptr<platform::ScriptedInputDevice> mic;
  std::int64_t heardFrames = 0;
  RecordingDelegate::Heard heard;
  std::unique_ptr<RecordingDelegate> delegate = std::make_unique<RecordingDelegate>(heard);
  std::unique_ptr<AudioCaptureService> service =
      std::make_unique<AudioCaptureService>(delegate->weak());
};

TEST_F(AudioCaptureServiceTest, startsAtOnceWhenAllowedAndReportsItInALaterTurn) {
  service->start();
  EXPECT_TRUE(service->isActive());
  EXPECT_TRUE(mic->isRunning());
  // The service is already running, but the callback must not come from inside start(): a caller
  // would otherwise be re-entered.
  EXPECT_TRUE(heard.calls.empty());
  runPending();
  EXPECT_EQ(heard.calls, Calls{"started"});
  EXPECT_FALSE(heard.offMainThread);
}

TEST_F(AudioCaptureServiceTest, turnsEachBufferIntoOneChunkInOrderOnTheMainThread) {
  service->start();
  // Buffer k is a constant 0.02 * (k + 1): its level, 8 times that, shows where it went.
  for (int k = 0; k < 6; ++k) hear(1, 2048, signals::constant(0.02 * (k + 1)));
  runPending();
  ASSERT_EQ(heard.levels.size(), 6u);
  // The expected levels run from 0.16 to 0.96 in equal steps, so a lost, doubled or swapped buffer
  // shows up as a wrong value at its index.
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(heard.levels[k], 0.16 * (k + 1), 1e-4) << k;
  EXPECT_FALSE(heard.offMainThread);
}

TEST_F(AudioCaptureServiceTest, convertsAToneOnTheLeftChannelTo16kHzAndIgnoresTheRight) {
  service->start();
  // Ten buffers of 4800 frames are one second. The right channel's 3000 Hz is below the 8 kHz
  // limit of a 16 kHz stream, so the conversion would not filter it out: if it is missing, the
  // channel was not used.
  hear(10, 4800, [](std::uint32_t channel, std::int64_t frame) {
    return signals::tone(channel == 0 ? 1000.0 : 3000.0, 48000, 0.5)(channel, frame);
  });
  runPending();
  const auto samples = allChunkSamples();
  // Has to stop the test on failure, as the range below reaches back 8000 samples from the end.
  ASSERT_GT(samples.size(), 15000u);
  // The last half second, well past the resampler's start-up.
  const std::vector<double> settled(samples.end() - 8000, samples.end());
  EXPECT_NEAR(signals::amplitudeAt(settled, 1000, 16000), 0.5, 0.005);
  EXPECT_LT(signals::amplitudeAt(settled, 3000, 16000), 0.001);
  EXPECT_NEAR(signals::rms(settled), 0.5 / std::sqrt(2.0), 0.005);  // nothing else in there
}

TEST_F(AudioCaptureServiceTest, keepsPaceWithTheRateRatioOverManyBuffers) {
  struct Case {
    AudioFormat format;
    std::uint32_t framesPerBuffer;
  };
  for (const Case& c :
       {Case{kStereo48k, 2048},
        Case{AudioFormat(AudioCommonFormat::pcmFormatInt16, 44100, 1, false), 2048},
        Case{AudioFormat(AudioCommonFormat::pcmFormatFloat32, 8000, 2, true), 512}}) {
    // The old service ends before the record and the device change, so nothing of the previous
    // case can get into this one.
    service.reset();
    heard = {};
    heardFrames = 0;
    useMicrophone(c.format);
    service = std::make_unique<AudioCaptureService>(delegate->weak());
    service->start();
    const double rate = c.format.sampleRate();
    // Rounded down to whole buffers: 4 * 48000 / 2048 is 93.75, so 93 buffers or 190464 frames, a
    // little under four seconds.
    const int fourSeconds = static_cast<int>(4 * rate / c.framesPerBuffer);
    // How many output frames the chunks lag behind the input, after 4 s and after 8 s.
    std::vector<double> lag;
    for (int half = 0; half < 2; ++half) {
      hear(fourSeconds, c.framesPerBuffer, signals::tone(440, rate, 0.3));
      runPending();
      // Input frames are scaled to the output rate first: 190464 frames at 48 kHz should become
      // 63488 samples, and the lag is what is missing from that. Both counts run from the start of
      // the stream, so the second value covers both halves.
      lag.push_back(static_cast<double>(heardFrames) * 16000.0 / rate -
                    static_cast<double>(allChunkSamples().size()));
    }
    // The resampler's delay, under 0.15 s, and it does not grow with the stream.
    for (double behind : lag) {
      // A negative lag would mean more output than input. The upper limit is 0.15 s * 16000 = 2400
      // samples.
      EXPECT_GE(behind, 0.0) << rate;
      EXPECT_LT(behind, 2400.0) << rate;
    }
    // A small loss in each buffer would pass the limits above but add up over the second half, and
    // shows here.
    EXPECT_NEAR(lag[1], lag[0], 64.0) << rate;
  }
}

TEST_F(AudioCaptureServiceTest, secondStartWhileRecordingDoesNothing) {
  service->start();
  runPending();
  service->start();
  runPending();
  EXPECT_EQ(heard.calls, Calls{"started"});
  EXPECT_EQ(mic->startCount(), 1);
  hear(1, 4800, signals::constant(0.05));
  runPending();
  EXPECT_EQ(heard.calls, (Calls{"started", "chunk"}));  // one tap, one chunk
}

TEST_F(AudioCaptureServiceTest, stopReportsEvenWhenNothingWasRecording) {
  service->stop();
  runPending();
  EXPECT_EQ(heard.calls, Calls{"stopped"});
}

TEST_F(AudioCaptureServiceTest, silentStopEndsTheRecordingWithoutACallback) {
  service->start();
  runPending();
  // False means that no "stopped" is reported; the recording ends all the same, before stop()
  // returns.
  service->stop(false);
  EXPECT_FALSE(service->isActive());
  EXPECT_FALSE(mic->isRunning());
  runPending();
  EXPECT_EQ(heard.calls, Calls{"started"});
  service->start();  // a capture can start again after any stop
  runPending();
  EXPECT_EQ(heard.calls, (Calls{"started", "started"}));
}

TEST_F(AudioCaptureServiceTest, chunksQueuedBeforeAStopStillArriveInOrderBeforeItsCallback) {
  service->start();
  runPending();
  // The main loop does not run between these buffers and the stop, so all four chunks are still
  // queued when stop() is called.
  for (int k = 0; k < 4; ++k) hear(1, 4800, signals::constant(0.03 * (k + 1)));
  service->stop();
  // The device takes no more buffers once stop() has returned, so no fifth chunk can follow.
  EXPECT_FALSE(mic->capture(signals::makeSignal(kStereo48k, 4800, signals::constant(0.1))));
  runPending();
  EXPECT_EQ(heard.calls, (Calls{"started", "chunk", "chunk", "chunk", "chunk", "stopped"}));
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(heard.levels[k], 0.24 * (k + 1), 1e-4);
}

TEST_F(AudioCaptureServiceTest, refusedAccessIsReportedWithoutTouchingTheMicrophone) {
  // 42 is none of the named statuses; a status the service does not know must count as a refusal,
  // not as permission.
  for (auto status : {AuthorizationStatus::denied, AuthorizationStatus::restricted,
                      static_cast<AuthorizationStatus>(42)}) {
    heard = {};
    setAccess(status);
    service->start();
    EXPECT_TRUE(heard.calls.empty());
    runPending();
    EXPECT_EQ(heard.calls, Calls{"denied"}) << static_cast<int>(status);
    EXPECT_FALSE(service->isActive());
    EXPECT_EQ(mic->startCount(), 0);
  }
}

TEST_F(AudioCaptureServiceTest, asksTheUserWhenUndecidedAndStartsOnceAllowed) {
  askUserWhoAnswers(true);
  service->start();
  runPending();
  // The question has been asked but its answer is held back, so the service must neither record
  // nor report yet.
  EXPECT_EQ(privacy->accessRequestCount(MediaType::audio), 1);
  EXPECT_TRUE(heard.calls.empty());
  EXPECT_FALSE(mic->isRunning());

  releaseAnswer();
  runPending();
  EXPECT_EQ(heard.calls, Calls{"started"});
  EXPECT_TRUE(service->isActive());
}

TEST_F(AudioCaptureServiceTest, afterTheUserRefusesEveryStartIsRefusedWithoutAskingAgain) {
  askUserWhoAnswers(false);
  service->start();
  releaseAnswer();
  runPending();
  EXPECT_EQ(heard.calls, Calls{"denied"});
  service->start();
  runPending();
  EXPECT_EQ(heard.calls, (Calls{"denied", "denied"}));
  // The second start finds the refusal already recorded and reports it without a new question.
  EXPECT_EQ(privacy->accessRequestCount(MediaType::audio), 1);
  EXPECT_EQ(mic->startCount(), 0);
}

TEST_F(AudioCaptureServiceTest, stopWhileAskingMeansTheAnswerStartsNothingAndReportsNothing) {
  // Both answers matter: a late yes must not start the microphone, and a late no must not report
  // "denied" for a start that was called off.
  for (bool grants : {true, false}) {
    heard = {};
    askUserWhoAnswers(grants);
    service->start();
    service->stop(false);
    releaseAnswer();
    runPending();
    EXPECT_TRUE(heard.calls.empty()) << grants;
    EXPECT_FALSE(service->isActive());
    EXPECT_EQ(mic->startCount(), 0);
  }
}

TEST_F(AudioCaptureServiceTest, startAfterAStopWhileAskingIsTheOneThatRuns) {
  askUserWhoAnswers(true);
  service->start();
  service->stop();
  service->start();  // the user has decided by now: this one starts at once
  releaseAnswer();
  runPending();
  EXPECT_EQ(heard.calls, (Calls{"stopped", "started"}));
  // The first start's answer arrives after the second start is running; it must not start the
  // device again.
  EXPECT_EQ(mic->startCount(), 1);
}

TEST_F(AudioCaptureServiceTest, failedEngineStartIsReportedAndAGoodStartAfterItHasOneTap) {
  // Only the next start fails, so the second one below goes through on the same device.
  mic->failNextStart("device in use");
  service->start();
  EXPECT_FALSE(service->isActive());
  runPending();
  EXPECT_EQ(heard.calls, Calls{"denied (can request)"});

  service->start();
  runPending();
  EXPECT_TRUE(service->isActive());
  hear(1, 4800, signals::constant(0.05));
  runPending();
  // Exactly one chunk for one buffer: the failed start left no tap behind that would deliver it
  // twice.
  EXPECT_EQ(heard.calls, (Calls{"denied (can request)", "started", "chunk"}));
}

TEST_F(AudioCaptureServiceTest, inputThatCannotBeRecordedIsAnEngineThatCannotStart) {
  // No rate, no channels, neither, or a sample format outside the common ones. The device itself
  // would start, so startCount() of 0 shows that the service turns the format down first.
  for (const AudioFormat& format :
       {AudioFormat(AudioCommonFormat::pcmFormatFloat32, 0, 0, false),
        AudioFormat(AudioCommonFormat::pcmFormatFloat32, 0, 2, false),
        AudioFormat(AudioCommonFormat::pcmFormatFloat32, 48000, 0, false),
        AudioFormat(AudioCommonFormat::otherFormat, 48000, 2, true)}) {
    service.reset();
    heard = {};
    useMicrophone(format);
    service = std::make_unique<AudioCaptureService>(delegate->weak());
    service->start();
    runPending();
    EXPECT_EQ(heard.calls, Calls{"denied (can request)"})
        << format.sampleRate() << " Hz, " << format.channelCount() << " channels";
    EXPECT_FALSE(service->isActive());
    EXPECT_EQ(mic->startCount(), 0);
  }
}

TEST_F(AudioCaptureServiceTest, restartingWhileBuffersArriveKeepsEveryCaptureWhole) {
  for (int round = 0; round < 10; ++round) {
    service->start();
    for (int k = 0; k < 3; ++k)
      mic->capture(signals::makeSignal(kStereo48k, 1024, signals::constant(0.05)));
    service->stop();
  }
  runPending();
  // Each capture's chunks lie between its own start and stop.
  int starts = 0;
  // True between a "started" and its "stopped"; a chunk heard while it is false came from a
  // capture already reported as ended, or not yet as started.
  bool inside = false;
  for (const auto& call : heard.calls) {
    if (call == "started") {
      EXPECT_FALSE(inside);
      inside = true;
      ++starts;
    } else if (call == "stopped") {
      EXPECT_TRUE(inside);
      inside = false;
    } else {
      EXPECT_EQ(call, "chunk");
      EXPECT_TRUE(inside);
    }
  }
  EXPECT_EQ(starts, 10);
}

TEST_F(AudioCaptureServiceTest, nothingReachesADelegateThatIsGone) {
  service->start();
  hear(3, 4800, signals::constant(0.05));
  service->stop();
  service->start();
  // The starts, chunks and stop of two captures are queued by now, and each must find the delegate
  // gone when its turn comes.
  delegate.reset();
  runPending();
  EXPECT_TRUE(heard.calls.empty());
}

TEST_F(AudioCaptureServiceTest, nothingIsCalledOnceTheServiceIsGone) {
  service->start();
  hear(3, 4800, signals::constant(0.05));
  service->stop();
  // The delegate is still alive here, so the queued calls have to be dropped because of the
  // service alone.
  service.reset();
  runPending();
  EXPECT_TRUE(heard.calls.empty());
}

// As in the program: the built-in microphone, in real time (the first two of its 100 ms
// buffers), and a user who is asked once and allows it.
TEST_F(AudioCaptureServiceTest, builtInMicrophoneStreamsRealChunks) {
  service.reset();
  // Takes the scripted microphone away again, so the next service finds the built-in one.
  platform::AudioHardware::shared().reset();
  setAccess(AuthorizationStatus::notDetermined);
  service = std::make_unique<AudioCaptureService>(delegate->weak());
  service->start();
  ASSERT_TRUE(main.loop().runUntil([&] { return heard.chunks.size() >= 2; }));
  service->stop();
  EXPECT_EQ(heard.calls.front(), "started");
  for (const auto& chunk : heard.chunks) {
    const auto frames = decodeChunk(chunk).size();  // about 100 ms at 16 kHz
    // 100 ms at 16 kHz is 1600 samples, and the upper limit allows one more for rounding; the
    // lower one leaves room for the resampler's delay.
    EXPECT_GT(frames, 1400u);
    EXPECT_LE(frames, 1601u);
  }
  for (double level : heard.levels) {
    // The float 0.12f is slightly less than the double 0.12, so a level that is exactly 0.12f
    // would fail against the plain double.
    EXPECT_GE(level, static_cast<double>(0.12f));
    EXPECT_LT(level, 0.5);
  }
}

// With no one to report to, or once its delegate is gone, the service still runs the microphone,
// takes its buffers, stops it and starts it again.
TEST_F(AudioCaptureServiceTest, capturesAndStopsWithoutADelegateOrOnceItIsGone) {
  for (const bool delegateGoesAway : {false, true}) {
    SCOPED_TRACE(delegateGoesAway ? "delegate gone" : "no delegate");
    useMicrophone(kStereo48k);
    service = delegateGoesAway ? std::make_unique<AudioCaptureService>(delegate->weak())
                               : std::make_unique<AudioCaptureService>();
    service->start();
    // The service has started with a live delegate, which now goes away before the queued
    // "started" is delivered.
    if (delegateGoesAway) delegate.reset();
    runPending();
    EXPECT_TRUE(service->isActive());
    EXPECT_TRUE(mic->isRunning());
    hear(2, 4800, signals::constant(0.05));
    service->stop();
    runPending();
    EXPECT_FALSE(service->isActive());
    EXPECT_FALSE(mic->isRunning());
    service->start();
    EXPECT_TRUE(mic->isRunning());
    // Each round has its own device, so this counts the two starts of this round only.
    EXPECT_EQ(mic->startCount(), 2);
    service->stop();
    runPending();
  }
  EXPECT_TRUE(heard.calls.empty());
}

}  // namespace
}  // namespace brimlet
