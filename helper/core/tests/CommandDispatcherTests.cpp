// Sequences of host commands, with the overlay after each step and the events they send.
#include <gtest/gtest.h>

#include "core/tests/AppDelegateFixture.h"

namespace brimlet::testing_support {
namespace {

using namespace steps;
using Phase = OverlayPhase;
using Kind = HelperResultKind;
using Lines = std::vector<std::string>;

// A script of steps with its expected trace. play() gives one overlay text for each step, so
// sequence and overlayAfterEachStep must have the same length; a step added to one needs an entry
// in the other.
struct SessionCase {
  const char* name;
  std::vector<Step> sequence;
  // The text holds the phase, then "shown" while the panel is on screen, then "mic" while a
  // capture is on. "hidden shown" is therefore a hidden overlay whose panel has not been ordered
  // out yet, and plain "hidden" is the end of that.
  Lines overlayAfterEachStep;  // see AppDelegateTest::overlay()
  // Read once after the last step. The order is checked, but not which step sent an event.
  Lines events;                // everything after "ready", in order
};

// Waits come in pairs that straddle a limit: 89 + 1 ms for the reveal of recording, 169 + 1 ms for
// the collapse after hide, 349 + 1 ms for the panel after deactivate. The first wait must change
// nothing and the last millisecond must. Several rows put a command inside such a wait: activate,
// startRecording, showResult and setPhase keep the panel, whereas a show without a session id is
// ignored and lets the pending hide run out. Changing one of these delays means changing both
// halves of its pairs.
const SessionCase kSessions[] = {
    {"aSessionRunsFromCompactThroughRecordingToTheResultAndBackToAlive",
     {activate(), show("S"), startRecording("S"), turn(), wait(89), wait(1), hear(2),
      stopRecording(), turn(), setPhase(Phase::processing), showResult(Kind::success, "Done"),
      hide()},
     {"alive shown", "compact shown", "compact shown mic", "compact shown mic", "compact shown mic",
      "recording shown mic", "recording shown mic", "recording shown", "recording shown",
      "processing shown", "success shown", "alive shown"},
     {"recordingStarted sessionId=S captureMode=session",
      "audioChunk sessionId=S captureMode=session", "audioLevel sessionId=S captureMode=session",
      "audioChunk sessionId=S captureMode=session", "audioLevel sessionId=S captureMode=session",
      "recordingStopped sessionId=S captureMode=session"}},

    {"deactivateHidesAtOnceAndOrdersThePanelOut350msLater",
     {activate(), deactivate(), wait(349), wait(1)},
     {"alive shown", "hidden shown", "hidden shown", "hidden"},
     {}},

    {"activateWithin350msOfDeactivateKeepsThePanelAndComesBackAlive",
     {activate(), deactivate(), wait(200), activate(), wait(500)},
     {"alive shown", "hidden shown", "hidden shown", "alive shown", "alive shown"},
     {}},

    {"activateWithin350msOfDeactivateEndsTheDeactivatedSession",
     {activate(), show("S"), deactivate(), wait(200), activate(), stopRecording(), turn()},
     {"alive shown", "compact shown", "hidden shown", "hidden shown", "alive shown", "alive shown",
      "alive shown"},
     {"recordingStopped captureMode=session"}},

    {"startRecordingWithin350msOfDeactivateKeepsThePanel",
     {activate(), deactivate(), startRecording("S"), wait(400)},
     {"alive shown", "hidden shown", "compact shown mic", "recording shown mic"},
     {"recordingStarted sessionId=S captureMode=session"}},

    {"showResultWithin350msOfDeactivateKeepsThePanel",
     {activate(), deactivate(), showResult(Kind::error, "Oops"), wait(400)},
     {"alive shown", "hidden shown", "error shown", "error shown"},
     {}},

    {"deactivateWithin90msOfACaptureStartLeavesTheOverlayHidden",
     {activate(), startRecording("S"), turn(), wait(50), deactivate(), wait(400)},
     {"alive shown", "compact shown mic", "compact shown mic", "compact shown mic", "hidden shown",
      "hidden"},
     {"recordingStarted sessionId=S captureMode=session"}},

    {"hideWhileNotActivatedCollapsesAndOrdersOut170msLater",
     {show("S"), showResult(Kind::error, "Oops"), hide(), wait(169), wait(1)},
     {"compact shown", "error shown", "compact shown", "compact shown", "hidden"},
     {}},

    {"hideWhileActivatedReturnsToAliveAndKeepsThePanel",
     {activate(), show("S"), hide(), wait(500)},
     {"alive shown", "compact shown", "alive shown", "alive shown"},
     {}},

    {"hideWhileNotActivatedThenActivateWithin170msComesBackAlive",
     {show("S"), hide(), wait(100), activate(), wait(500)},
     {"compact shown", "compact shown", "compact shown", "alive shown", "alive shown"},
     {}},

    {"hideDuringACaptureEndsItWithoutAnEvent",
     {show("S"), startRecording("S"), turn(), wait(90), hide(), wait(170)},
     {"compact shown", "compact shown mic", "compact shown mic", "recording shown mic",
      "compact shown", "hidden"},
     {"recordingStarted sessionId=S captureMode=session"}},

    {"showWithoutASessionIdDoesNothingAndLeavesAPendingHide",
     {show("S"), hide(), show(std::nullopt), wait(170)},
     {"compact shown", "compact shown", "compact shown", "hidden"},
     {}},

    {"setPhaseAfterAHideCancelsThePendingHide",
     {show("S"), hide(), setPhase(Phase::processing), wait(200)},
     {"compact shown", "compact shown", "processing shown", "processing shown"},
     {}},

    {"startRecordingForTheCurrentSessionKeepsThePhaseUntilTheReveal",
     {show("S"), showResult(Kind::success), startRecording("S"), turn(), wait(89), wait(1)},
     {"compact shown", "success shown", "success shown mic", "success shown mic",
      "success shown mic", "recording shown mic"},
     {"recordingStarted sessionId=S captureMode=session"}},

    {"startRecordingForANewSessionRestartsInCompact",
     {show("S"), showResult(Kind::success), startRecording("T"), turn()},
     {"compact shown", "success shown", "compact shown mic", "compact shown mic"},
     {"recordingStarted sessionId=T captureMode=session"}},

    {"startRecordingWithoutAnySessionRevealsRecordingWithoutASessionId",
     {startRecording(std::nullopt), turn(), wait(89), wait(1)},
     {"hidden shown mic", "hidden shown mic", "hidden shown mic", "recording shown mic"},
     {"recordingStarted captureMode=session"}},

    {"stopRecordingWithNothingRunningStillReportsTheStop",
     {stopRecording(), turn()},
     {"hidden", "hidden"},
     {"recordingStopped captureMode=session"}},

    {"setPhaseRecordingShowsRecordingAtOnceAndTheRevealDoesNotRunAgain",
     {show("S"), startRecording("S"), turn(), wait(10), setPhase(Phase::recording), show("T"),
      wait(100)},
     {"compact shown", "compact shown mic", "compact shown mic", "compact shown mic",
      "recording shown mic", "compact shown mic", "compact shown mic"},
     {"recordingStarted sessionId=S captureMode=session"}},

    {"setPhaseCompactRestartsTheCurrentSession",
     {show("S"), setPhase(Phase::processing), setPhase(Phase::compact)},
     {"compact shown", "processing shown", "compact shown"},
     {}},

    {"setPhaseWithoutAUsablePhaseOnlyPresentsThePanel",
     {setPhase(Phase::compact), setPhase(Phase::success), setPhase(std::nullopt)},
     {"hidden shown", "hidden shown", "hidden shown"},
     {}},

    {"showResultWithoutAKindShowsInfo",
     {show("S"), showResult(std::nullopt)},
     {"compact shown", "info shown"},
     {}},

    {"aSecondActivateChangesNothing",
     {activate(), show("S"), activate()},
     {"alive shown", "compact shown", "compact shown"},
     {}},
};

// Keeps failure output to the row's name; the steps themselves are added by the trace in the test
// body.
void PrintTo(const SessionCase& c, std::ostream* os) {
  *os << c.name;
}

class CommandSequence : public AppDelegateTest,
                        public ::testing::WithParamInterface<SessionCase> {};

// Every row starts from a freshly launched, not yet activated app, so a script that relies on
// activation has to begin with activate().
TEST_P(CommandSequence, showsTheOverlayAndSendsTheEventsOfTheTable) {
  const SessionCase& c = GetParam();
  launch();
  // Confirms the launch and also removes "ready", which is why the tables do not list it.
  ASSERT_EQ(events(), Lines{"ready"});
  Lines steps;
  for (const auto& step : c.sequence) steps.push_back(step.what);
  // Prints the labels of all steps on failure, so that an index in the differing overlay list can
  // be matched with the step that caused it.
  SCOPED_TRACE(::testing::PrintToString(steps));
  EXPECT_EQ(play(*this, c.sequence), c.overlayAfterEachStep);
  EXPECT_EQ(events(), c.events);
}

// The row name becomes part of the test's name, so it must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(AppDelegate, CommandSequence, ::testing::ValuesIn(kSessions),
                         [](const auto& c) { return std::string(c.param.name); });

// A new session does not inherit the intent of the one before: A asks for agentOrby, and B, which
// names none, gets typeText.
TEST_F(AppDelegateTest, startRecordingWithANewSessionTakesTheIntentOrTypesText) {
  launch();
  command({.type = HelperCommandType::startRecording,
           .sessionId = "A",
           .intent = OverlayIntent::agentOrby});
  EXPECT_EQ(app->overlayState().intent(), OverlayIntent::agentOrby);
  command({.type = HelperCommandType::startRecording, .sessionId = "B"});
  EXPECT_EQ(app->overlayState().intent(), OverlayIntent::typeText);
  EXPECT_EQ(app->overlayState().sessionId(), "B");
}

TEST_F(AppDelegateTest, setPhaseCompactRestartsTheSessionWithFreshLevelsAndItsIntent) {
  launch();
  // The untouched waveform serves as the reference for "fresh" further down.
  const auto resting = app->overlayState().levelHistory();
  command({.type = HelperCommandType::startRecording,
           .sessionId = "S",
           .intent = OverlayIntent::agentOrby});
  runPending();
  hear(3, 0.1);
  // Guards the test itself: if the three buffers had not moved the waveform, finding it at rest
  // afterwards would prove nothing.
  ASSERT_NE(app->overlayState().levelHistory(), resting);
  // Restarting the session in compact clears its levels but keeps its id and intent, although the
  // command carries neither.
  command({.type = HelperCommandType::setPhase, .phase = OverlayPhase::compact});
  EXPECT_EQ(app->overlayState().levelHistory(), resting);
  EXPECT_EQ(app->overlayState().intent(), OverlayIntent::agentOrby);
  EXPECT_EQ(app->overlayState().sessionId(), "S");
}

// While the app is activated, hide ends the session at once, so id and message are gone right
// after the command with no time advanced.
TEST_F(AppDelegateTest, showResultCarriesTheMessageAndHideAfterActivateEndsTheSession) {
  launch();
  command({.type = HelperCommandType::activate});
  command({.type = HelperCommandType::show, .sessionId = "S"});
  command({.type = HelperCommandType::showResult,
           .kind = HelperResultKind::clipboard,
           .message = "Copied"});
  EXPECT_EQ(app->overlayState().messageText(), "Copied");
  command({.type = HelperCommandType::hide});
  EXPECT_EQ(app->overlayState().sessionId(), std::nullopt);
  EXPECT_EQ(app->overlayState().messageText(), std::nullopt);
}

// Without activation, hide leaves the session in place until its 170 ms collapse is over. Activate
// arrives after 100 ms and cancels that timer, so it has to do the timer's remaining work itself;
// otherwise session S would live on in the activated overlay.
TEST_F(AppDelegateTest, activateThatCancelsACollapseFinishesThatHideFirst) {
  launch();
  command({.type = HelperCommandType::show, .sessionId = "S"});
  command({.type = HelperCommandType::hide});
  advance(100);
  command({.type = HelperCommandType::activate});
  // The session the hide was ending is over; a later event carries no id.
  EXPECT_EQ(app->overlayState().sessionId(), std::nullopt);
  EXPECT_TRUE(app->isActivated());
}

// Each update replaces the whole list and merges nothing. A command without a list has the same
// effect here as one with an empty list, though the decoder tells the two apart.
TEST_F(AppDelegateTest, updateTasksReplacesTheListAndAMissingListEmptiesIt) {
  launch();
  command({.type = HelperCommandType::updateTasks,
           .tasks = std::vector<TaskSummary>{{.id = "1", .title = "One", .status = "running"},
                                             {.id = "2", .title = "Two", .status = "queued"}},
           .currentTaskId = "1"});
  ASSERT_EQ(app->overlayState().taskSummaries().size(), 2u);
  EXPECT_EQ(app->overlayState().taskSummaries()[1].id, "2");
  command({.type = HelperCommandType::updateTasks});
  EXPECT_TRUE(app->overlayState().taskSummaries().empty());
  EXPECT_EQ(phase(), "hidden");  // tasks alone show nothing
  // Still only the line from the launch: task updates are not answered.
  EXPECT_EQ(events(), Lines{"ready"});
}

// A message takes precedence over a prompt in the same command. The second one carries both, so
// "more" is dropped, the draft stays "hello" and only the error is set.
TEST_F(AppDelegateTest, completedTranscriptionGoesIntoTheComposerAndAnErrorShowsInstead) {
  launch();
  command({.type = HelperCommandType::completeOrbyPromptTranscription, .prompt = "hello"});
  EXPECT_EQ(app->overlayState().askOrbyDraft(), "hello");
  command({.type = HelperCommandType::completeOrbyPromptTranscription,
           .prompt = "more",
           .message = "No speech"});
  EXPECT_EQ(app->overlayState().askOrbyDraft(), "hello");
  EXPECT_EQ(app->overlayState().askOrbyVoiceErrorMessage(), "No speech");
}

}  // namespace
}  // namespace brimlet::testing_support
