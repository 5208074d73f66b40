// The microphone as the host sees it: the capture callbacks turned into events, and captures
// that are stopped before they have started.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/tests/AppDelegateFixture.h"

namespace brimlet::testing_support {
namespace {

using namespace steps;
using platform::capture::AuthorizationStatus;
using Lines = std::vector<std::string>;

// How far the start had got when the stop came.
enum class StartStage {
  askingForAccess,    // the user has not answered the prompt yet
  beforeItsCallback,  // the engine runs, its start not yet reported
  beforeTheRefusal,   // access is denied, the refusal not yet reported
};

// One way of ending a capture and what must be left of it. The expected events and overlay hold
// for each stage of the start, so a row has no place for a difference between stages.
struct StopCase {
  const char* name;
  Step stop;
  Lines events;         // after "ready"
  std::string overlay;  // once every callback has arrived and 400 ms have passed
};

// Only stopRecording and shutdown answer with an event. An empty list says that the stop is
// silent, and since lists are compared whole, a stray event fails the row. No overlay text here
// ends in "mic", which is how a capture left on would show.
const StopCase kStops[] = {
    {"stopRecording",
     stopRecording(),
     {"recordingStopped sessionId=S captureMode=session"},
     "compact shown"},
    {"hide", hide(), {}, "hidden"},
    {"deactivate", deactivate(), {}, "hidden"},
    {"shutdown", shutdown(), {"closed sessionId=S"}, "compact shown"},
};

// Indexed by the numeric value of StartStage, so the order must follow the enum: beforeTheRefusal
// is 2 and reads the third name. A new stage without a name here would read past the end.
const char* const kStageNames[] = {"WhileAskingForAccess", "BeforeItsCallback", "BeforeTheRefusal"};

// GoogleTest finds this overload by the argument's type and uses it to describe a parameter;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}
void PrintTo(StartStage stage, std::ostream* os) {
  *os << kStageNames[static_cast<int>(stage)];
}

// The fixture gives the test its host and microphone helpers, the second base gives it GetParam().
// The tuple's order must match the order of the generators passed to Combine below.
class CaptureStoppedBeforeItStarted
    : public AppDelegateTest,
      public ::testing::WithParamInterface<std::tuple<StopCase, StartStage>> {};

// No microphone left running, no "recordingStarted" or "permissionDenied", no reveal and no
// error result: the stop wins whatever the start was waiting for.
TEST_P(CaptureStoppedBeforeItStarted, leavesNoMicrophoneNoStartEventAndNoReveal) {
  const auto& [stop, stage] = GetParam();
  // Access is arranged before launch. The stage beforeItsCallback arranges nothing, because there
  // the engine has to start.
  if (stage == StartStage::askingForAccess) askUserWhoAnswers(true);
  if (stage == StartStage::beforeTheRefusal) setMicrophoneAccess(AuthorizationStatus::denied);
  launch();
  // Reading the events also takes them out, so the last check of the test compares only what came
  // after "ready".
  ASSERT_EQ(events(), Lines{"ready"});
  command({.type = HelperCommandType::show, .sessionId = "S"});
  command({.type = HelperCommandType::startRecording, .sessionId = "S"});
  // There is no turn and no wait between startRecording and the stop, which is what keeps the
  // start unreported when the stop arrives.
  stop.stop.run(*this);
  // The user grants access, but only after the stop. The start count of 0 below proves that a late
  // yes does not switch the microphone on.
  if (stage == StartStage::askingForAccess) answerMicrophonePrompt();
  // Outlasts the 90 ms until the recording phase is revealed, the 170 ms collapse after hide and
  // the 350 ms after deactivate, so a timer left behind by the start would have shown itself.
  advance(400);
  EXPECT_EQ(overlay(), stop.overlay);
  // The engine had already been started once only in the stage beforeItsCallback; while access is
  // being asked for or is denied, it must not be touched.
  EXPECT_EQ(mic->startCount(), stage == StartStage::beforeItsCallback ? 1 : 0);
  EXPECT_EQ(events(), stop.events);
}

// Joins both names, for example "hideBeforeTheRefusal". GoogleTest needs the results to be unique
// and made of letters, digits or underscores.
std::string caseName(
    const ::testing::TestParamInfo<CaptureStoppedBeforeItStarted::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) +
         kStageNames[static_cast<int>(std::get<1>(info.param))];
}

// Four stops times three stages give twelve tests.
INSTANTIATE_TEST_SUITE_P(AppDelegate, CaptureStoppedBeforeItStarted,
                         ::testing::Combine(::testing::ValuesIn(kStops),
                                            ::testing::Values(StartStage::askingForAccess,
                                                              StartStage::beforeItsCallback,
                                                              StartStage::beforeTheRefusal)),
                         caseName);

// The first start is overtaken by its own stop, so it never reports recordingStarted. The stop
// must not take the second start down with it: one stop, one start, and then audio.
TEST_F(AppDelegateTest, aCaptureStoppedAndStartedAgainInOneBurstKeepsTheSecondRunning) {
  launch();
  events();
  // The turn delivers the pending callbacks, 90 ms reach the reveal, and one buffer yields one
  // chunk and one level. Inside the test body a bare hear would name the fixture's method, so the
  // step is qualified.
  const auto seen = play(*this, std::vector{startRecording("S"), stopRecording(),
                                            startRecording("S"), turn(), wait(90), steps::hear(1)});
  EXPECT_EQ(seen.back(), "recording shown mic");
  EXPECT_EQ(events(), (Lines{"recordingStopped sessionId=S captureMode=session",
                             "recordingStarted sessionId=S captureMode=session",
                             "audioChunk sessionId=S captureMode=session",
                             "audioLevel sessionId=S captureMode=session"}));
}

TEST_F(AppDelegateTest, aFailedStartRetriedInOneBurstAnswersTheRetryAlone) {
  launch();
  events();
  // Arms a failure for one start only, so the retry succeeds. The failure of the overtaken start
  // must not surface as permissionDenied.
  mic->failNextStart("device in use");
  const auto seen = play(*this, std::vector{startRecording("S"), startRecording("S"), turn(),
                                            wait(90), steps::hear(1)});
  EXPECT_EQ(seen.back(), "recording shown mic");
  EXPECT_EQ(events(), (Lines{"recordingStarted sessionId=S captureMode=session",
                             "audioChunk sessionId=S captureMode=session",
                             "audioLevel sessionId=S captureMode=session"}));
}

// The composer toggles with one callback, so three presses mean start, stop, start. Its events
// carry the mode orby-prompt and no session id, and the restart must keep both so.
TEST_F(AppDelegateTest, aComposerCaptureRestartedInOneBurstKeepsItsMode) {
  launch();
  events();
  auto press = [&] { app->overlayCallbacks().onOrbyPromptVoiceToggle(); };
  press();
  press();  // stops the capture that is starting
  press();
  runPending();
  hear(1);
  EXPECT_TRUE(mic->isRunning());
  EXPECT_TRUE(app->overlayState().isAskOrbyVoiceRecording());
  EXPECT_EQ(
      events(),
      (Lines{"recordingStopped captureMode=orby-prompt", "recordingStarted captureMode=orby-prompt",
             "audioChunk captureMode=orby-prompt", "audioLevel captureMode=orby-prompt"}));
}

TEST_F(AppDelegateTest, askingForAccessSendsNothingUntilTheUserAnswers) {
  launch();
  events();
  for (bool granted : {true, false}) {
    SCOPED_TRACE(granted);
    askUserWhoAnswers(granted);
    command({.type = HelperCommandType::startRecording, .sessionId = "S"});
    // A whole second of waiting shows that no timeout answers in the user's place.
    advance(1000);
    EXPECT_EQ(events(), Lines{});
    answerMicrophonePrompt();
    advance(100);
    if (granted) {
      EXPECT_EQ(events(), Lines{"recordingStarted sessionId=S captureMode=session"});
      EXPECT_EQ(overlay(), "recording shown mic");
    } else {
      EXPECT_EQ(events(), Lines{"permissionDenied sessionId=S captureMode=session "
                                "message=Microphone access denied canRequest=false"});
      EXPECT_EQ(overlay(), "error shown");
    }
    // Ends the capture or the error of this round, and 200 ms let the 170 ms collapse finish. As
    // hide sends no event, the next round starts with an empty list.
    command({.type = HelperCommandType::hide});
    advance(200);
  }
}

// Both causes give the same message and the same error phase. Only canRequest tells them apart:
// false after a refusal, true when the engine failed although access was granted.
TEST_F(AppDelegateTest, aRefusedOrFailedMicrophoneShowsTheErrorResultAndSaysWhetherToAskAgain) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* canRequest;
  };
  const Case cases[] = {
      {"refused", [&] { setMicrophoneAccess(AuthorizationStatus::denied); }, "false"},
      {"engine fails", [&] { mic->failNextStart("device in use"); }, "true"},
  };
  launch();
  events();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    command({.type = HelperCommandType::startRecording, .sessionId = "S"});
    advance(400);
    EXPECT_EQ(events(), Lines{std::string("permissionDenied sessionId=S captureMode=session "
                                          "message=Microphone access denied canRequest=") +
                              c.canRequest});
    EXPECT_EQ(overlay(), "error shown");
    EXPECT_EQ(app->overlayState().messageText(), "Microphone access denied");
    // Without this the refusal would carry over, and the engine case would report canRequest=false
    // before its armed failure was ever reached.
    setMicrophoneAccess(AuthorizationStatus::authorized);
  }
}

TEST_F(AppDelegateTest, aRefusedComposerCaptureShowsTheErrorInTheComposer) {
  setMicrophoneAccess(AuthorizationStatus::denied);
  launch();
  events();
  app->overlayCallbacks().onOrbyPromptVoiceToggle();
  runPending();
  EXPECT_EQ(events(), Lines{"permissionDenied captureMode=orby-prompt "
                            "message=Microphone access denied canRequest=false"});
  EXPECT_EQ(app->overlayState().askOrbyVoiceErrorMessage(), "Microphone access denied");
  EXPECT_EQ(phase(), "hidden");  // no result phase for the composer
  EXPECT_TRUE(app->panel().isVisible());
}

TEST_F(AppDelegateTest, eachBufferBecomesAChunkThenALevelThatAlsoFeedsTheWaveform) {
  launch();
  // Kept to prove at the end that a session capture moves the waveform but leaves the composer's
  // own meter alone.
  const auto restingMeter = app->overlayState().askOrbyVoiceLevels();
  command({.type = HelperCommandType::startRecording, .sessionId = "S"});
  runPending();
  // Drops what launch and the start have sent, so that exactly the two lines of one buffer remain.
  eventLines();
  hear(1, 0.05);
  const auto lines = eventLines();
  ASSERT_EQ(lines.size(), 2u);
  const auto chunk = nlohmann::json::parse(lines[0]);
  const auto level = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(chunk.at("type"), "audioChunk");
  EXPECT_EQ(level.at("type"), "audioLevel");
  const auto base64 = chunk.at("chunk").get<std::string>();
  EXPECT_FALSE(base64.empty());
  // Padded Base64 comes in groups of four characters; one odd character would make the chunk
  // undecodable for a strict reader.
  EXPECT_EQ(base64.size() % 4, 0u);
  EXPECT_EQ(
      base64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
      std::string::npos);
  EXPECT_EQ(level.count("chunk"), 0u);
  const double sent = level.at("level").get<double>();
  // Exact equality is meant: both lines must carry the same level, not two separate measurements.
  EXPECT_EQ(chunk.at("level").get<double>(), sent);
  EXPECT_GT(sent, 0.1);
  EXPECT_NEAR(app->overlayState().levelHistory().back(), sent, 1e-12);
  EXPECT_EQ(app->overlayState().askOrbyVoiceLevels(), restingMeter);
}

// The running capture changes owner without a restart: the start count stays 1 and no second
// recordingStarted is sent. Later events carry session S, even the stop, whose command names no
// session.
TEST_F(AppDelegateTest, startRecordingDuringAComposerCaptureTurnsItIntoASessionCapture) {
  launch();
  const auto restingWaveform = app->overlayState().levelHistory();
  events();
  app->overlayCallbacks().onOrbyPromptVoiceToggle();
  runPending();
  EXPECT_EQ(events(), Lines{"recordingStarted captureMode=orby-prompt"});
  command({.type = HelperCommandType::startRecording, .sessionId = "S"});
  hear(1, 0.05);
  advance(200);
  EXPECT_EQ(events(), (Lines{"audioChunk sessionId=S captureMode=session",
                             "audioLevel sessionId=S captureMode=session"}));
  // After the takeover the levels go to the session's waveform, which the composer capture does
  // not use.
  EXPECT_NE(app->overlayState().levelHistory(), restingWaveform);
  EXPECT_EQ(mic->startCount(), 1);
  command({.type = HelperCommandType::stopRecording});
  runPending();
  EXPECT_EQ(events(), Lines{"recordingStopped sessionId=S captureMode=session"});
}

}  // namespace
}  // namespace brimlet::testing_support
