// What the user does in the overlay, as the host hears it.
#include <gtest/gtest.h>

#include "core/tests/AppDelegateFixture.h"

namespace brimlet::testing_support {
namespace {

using Lines = std::vector<std::string>;

// Drives the overlay's callbacks directly, without views or clicks. Calling events() hands over
// what the host was sent since the previous call, so the tests call it once to discard the setup's
// output and again to check what an action caused.
class OverlayCallbackTest : public AppDelegateTest {
 protected:
  OverlayCallbackTest() {
    launch();
    events();
  }
  // Member initialisers run before the constructor's body, so the callbacks are taken from the
  // delegate before launch() and must still work after it.
  OverlayCallbacks callbacks = app->overlayCallbacks();
};

TEST_F(OverlayCallbackTest, stopButtonAsksTheHostAndTheCaptureRunsOn) {
  command({.type = HelperCommandType::startRecording, .sessionId = "S"});
  advance(100);
  events();
  // The request only informs the host. The buffer heard next is still sent as a chunk and a level,
  // which shows that the capture did not stop.
  callbacks.onStopRequested();
  hear(1);
  EXPECT_EQ(events(),
            (Lines{"stopRequested sessionId=S", "audioChunk sessionId=S captureMode=session",
                   "audioLevel sessionId=S captureMode=session"}));
  EXPECT_EQ(overlay(), "recording shown mic");
}

TEST_F(OverlayCallbackTest, dismissButtonDeactivatesThenSaysOnlyDisabledByUser) {
  command({.type = HelperCommandType::activate});
  command({.type = HelperCommandType::startRecording, .sessionId = "S"});
  runPending();
  events();
  // A session is recording here, yet the host gets a single line: neither a stopRequested nor a
  // recordingStopped goes with it.
  callbacks.onCloseRequested();
  EXPECT_EQ(overlay(), "hidden shown");  // the hide has begun when the event goes out
  EXPECT_EQ(events(), Lines{"disabledByUser"});
  EXPECT_FALSE(app->isActivated());
  // Long enough for the hide to finish. The second events() then proves that its end sends nothing
  // more.
  advance(350);
  EXPECT_EQ(overlay(), "hidden");
  EXPECT_EQ(events(), Lines{});
  // Deactivated: a hide now collapses and orders out instead of returning to alive.
  command({.type = HelperCommandType::show, .sessionId = "T"});
  command({.type = HelperCommandType::hide});
  advance(170);
  EXPECT_EQ(overlay(), "hidden");
}

// A session is shown, so its id would be available, but unlike stopRequested these two lines leave
// it out.
TEST_F(OverlayCallbackTest, tapsOnOrbyAndOnATaskCarryNoSessionId) {
  command({.type = HelperCommandType::show, .sessionId = "S"});
  callbacks.onOrbyTapped();
  callbacks.onTaskTapped("task-7");
  EXPECT_EQ(events(), (Lines{"orbyTapped", "taskTapped taskId=task-7"}));
}

TEST_F(OverlayCallbackTest, aSubmittedPromptIsTrimmedAndABlankOneSendsNothing) {
  // Only the ends are trimmed: the line break inside "one\ntwo" survives. Text that is empty after
  // trimming sends no event at all.
  const std::pair<const char*, Lines> cases[] = {
      {"  summarise my inbox \n", {"orbyPromptSubmitted prompt=summarise my inbox"}},
      {"one\ntwo", {"orbyPromptSubmitted prompt=one\ntwo"}},
      {" \n\t \r\n", {}},
      {"", {}},
  };
  command({.type = HelperCommandType::show, .sessionId = "S"});
  for (const auto& [typed, sent] : cases) {
    SCOPED_TRACE(typed);
    callbacks.onOrbyPromptSubmitted(typed);
    EXPECT_EQ(events(), sent);
  }
}

// One callback serves the whole cycle, and its effect depends on the state: the first call starts
// a capture, the second stops it and waits for the text, and a third during that wait is ignored.
// The completing command ends the wait and puts the text into the draft.
TEST_F(OverlayCallbackTest, composerMicrophoneStartsThenStopsAPromptCaptureAndWaitsForTheText) {
  auto& state = app->overlayState();
  const auto restingMeter = state.askOrbyVoiceLevels();
  const auto restingWaveform = state.levelHistory();
  callbacks.onOrbyPromptVoiceToggle();
  EXPECT_TRUE(state.isInlineComposerActive());
  runPending();
  EXPECT_TRUE(state.isAskOrbyVoiceRecording());
  EXPECT_EQ(state.orbyMood(), OrbyMood::listening);
  // One buffer at a low level is enough to move the composer's own meter away from its resting
  // values.
  hear(1, 0.05);
  EXPECT_NE(state.askOrbyVoiceLevels(), restingMeter);
  EXPECT_EQ(state.levelHistory(), restingWaveform);  // not the waveform

  callbacks.onOrbyPromptVoiceToggle();
  runPending();
  EXPECT_TRUE(state.isAskOrbyVoiceTranscribing());
  EXPECT_FALSE(mic->isRunning());
  callbacks.onOrbyPromptVoiceToggle();  // a transcript is awaited: nothing happens
  advance(200);
  EXPECT_FALSE(mic->isRunning());
  EXPECT_EQ(
      events(),
      (Lines{"recordingStarted captureMode=orby-prompt", "audioChunk captureMode=orby-prompt",
             "audioLevel captureMode=orby-prompt", "recordingStopped captureMode=orby-prompt"}));

  command({.type = HelperCommandType::completeOrbyPromptTranscription, .prompt = "book a table"});
  EXPECT_FALSE(state.isAskOrbyVoiceTranscribing());
  EXPECT_EQ(state.askOrbyDraft(), "book a table");
  EXPECT_EQ(phase(), "hidden");  // the composer's capture never reveals the recording row
  EXPECT_TRUE(app->panel().isVisible());
}

TEST_F(OverlayCallbackTest, composerMicrophoneDuringASessionCaptureLeavesThatCaptureAlone) {
  command({.type = HelperCommandType::startRecording, .sessionId = "S"});
  advance(100);
  events();
  callbacks.onOrbyPromptVoiceToggle();
  // Two toggles would start and then stop a prompt capture if the first were accepted. Neither may
  // end or relabel the session's capture, so the next buffer still carries its id.
  callbacks.onOrbyPromptVoiceToggle();
  hear(1);
  EXPECT_EQ(overlay(), "recording shown mic");
  EXPECT_EQ(events(), (Lines{"audioChunk sessionId=S captureMode=session",
                             "audioLevel sessionId=S captureMode=session"}));
}

TEST_F(OverlayCallbackTest, composerMicrophoneCancelsAPendingHide) {
  command({.type = HelperCommandType::show, .sessionId = "S"});
  command({.type = HelperCommandType::hide});
  callbacks.onOrbyPromptVoiceToggle();
  // Well past the 170 ms in which a hide from the same state completes in the dismiss test, so a
  // hide that was still pending would have taken effect.
  advance(300);
  EXPECT_EQ(overlay(), "compact shown mic");
}

TEST_F(OverlayCallbackTest, callbacksKeptAfterTheDelegateIsGoneDoNothing) {
  // The copied callbacks outlive the delegate, so they must detect that it is gone instead of
  // reaching through a dangling pointer.
  app.reset();
  callbacks.onStopRequested();
  callbacks.onCloseRequested();
  callbacks.onOrbyTapped();
  callbacks.onOrbyPromptSubmitted("hello");
  callbacks.onOrbyPromptVoiceToggle();
  callbacks.onTaskTapped("t");
  runPending();
  // Reads the raw output, since a callback that still worked would have written a line there or
  // started the microphone.
  EXPECT_EQ(out.readAvailable(), "");
  EXPECT_EQ(mic->startCount(), 0);
}

}  // namespace
}  // namespace brimlet::testing_support
