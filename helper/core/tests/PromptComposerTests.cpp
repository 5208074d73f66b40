/*
 * Checks the prompt composer of the overlay model: how a voice transcript is merged into the typed
 * draft, and how recording flags, meter levels, error and mood move through prepare, begin,
 * finish, complete and cancel. Each test drives a fresh model through its public methods, reading
 * the values back or comparing the stores in an OverlayStoreLog. Completing a capture has three
 * outcomes: an error, a usable transcript, or neither.
 */
#include <gtest/gtest.h>

#include "core/OverlayState.h"
#include "core/tests/OverlayStoreLog.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

using Stores = std::vector<std::string>;
using testing_support::OverlayStoreLog;

// The resting meter, which both finishing and cancelling a capture must restore.
const std::vector<double> kIdle(5, 0.12);

class PromptComposer : public testing::Test {
 protected:
  platform::VirtualMainLoop main_;
  OverlayState state_;
};

// The trimmed transcript replaces a blank draft. It follows directly when the draft ends in a
// space, tab or line feed. Otherwise a separator is added: a line feed if either text has a line
// break, else a space. So "play" and "jazz" give "play jazz", but "one line" and "two\nlines" are
// joined by a line feed.
TEST_F(PromptComposer, aTranscriptJoinsTheDraftByTheJoiningRule) {
  const struct {
    const char* draft;
    const char* transcript;
    const char* joined;
  } cases[] = {
      {"", "hello", "hello"},
      {"   ", "hello", "hello"},  // only white space is replaced
      {"\n\t", "hello", "hello"},
      {"play", "jazz", "play jazz"},
      {"play ", "jazz", "play jazz"},
      {"play\t", "jazz", "play\tjazz"},
      {"play\n", "jazz", "play\njazz"},
      {"first\nsecond", "third", "first\nsecond\nthird"},
      {"one line", "two\nlines", "one line\ntwo\nlines"},
      {"line\r\n", "next", "line\r\n\nnext"},  // CR LF is not a trailing line feed
      {"a\r\nb", "c", "a\r\nb\nc"},
      {"play", "  some jazz \n", "play some jazz"},  // the transcript is trimmed first
      {"play", "\u00a0jazz\u2029", "play jazz"},
  };
  for (const auto& c : cases) {
    // Replaces the whole draft, so the joined text of the previous case can't leak into this one.
    state_.setAskOrbyDraft(c.draft);
    state_.completeAskOrbyVoiceCapture(std::string(c.transcript), std::nullopt);
    EXPECT_EQ(state_.askOrbyDraft(), c.joined) << '"' << c.draft << '"';
    EXPECT_EQ(state_.orbyMood(), OrbyMood::happy);
  }
}

TEST_F(PromptComposer, joiningIsOneInPlaceStore) {
  state_.setAskOrbyDraft("play");
  // Attached after the draft is set, so that "askOrbyDraft" appears once in the list, for the join
  // alone.
  OverlayStoreLog log(state_);
  state_.completeAskOrbyVoiceCapture(std::string("jazz"), std::nullopt);
  EXPECT_EQ(log.take(),
            (Stores{"isAskOrbyVoiceRecording", "isAskOrbyVoiceTranscribing", "askOrbyVoiceLevels",
                    "askOrbyVoiceErrorMessage", "askOrbyDraft", "orbyMood"}));
}

// The error is trimmed only to decide whether it is blank; the text that is shown keeps its
// spaces. When it wins, the transcript is dropped and the draft stays as it was.
TEST_F(PromptComposer, aNonBlankErrorWinsUntrimmedAndABlankOneCountsAsNone) {
  state_.setAskOrbyDraft("draft");
  state_.completeAskOrbyVoiceCapture(std::string("  more  "), std::string(" \t\n"));
  EXPECT_EQ(state_.askOrbyDraft(), "draft more");
  EXPECT_EQ(state_.orbyMood(), OrbyMood::happy);
  EXPECT_FALSE(state_.askOrbyVoiceErrorMessage().has_value());

  state_.completeAskOrbyVoiceCapture(std::string("ignored"), std::string("  No speech  "));
  EXPECT_EQ(state_.askOrbyVoiceErrorMessage(), "  No speech  ");
  EXPECT_EQ(state_.orbyMood(), OrbyMood::alert);
  EXPECT_EQ(state_.askOrbyDraft(), "draft more");
}

TEST_F(PromptComposer, aBlankOrMissingTranscriptOnlyCalmsThePersona) {
  for (const auto& transcript :
       {std::optional<std::string>(), std::optional<std::string>(" \r\n")}) {
    state_.setAskOrbyDraft("keep");
    // Turns on the transcribing flag and the thinking mood, so completing has something to undo
    // even without a usable transcript.
    state_.finishAskOrbyVoiceCapture();
    state_.completeAskOrbyVoiceCapture(transcript, std::nullopt);
    EXPECT_EQ(state_.askOrbyDraft(), "keep");
    EXPECT_EQ(state_.orbyMood(), OrbyMood::calm);
    EXPECT_FALSE(state_.isAskOrbyVoiceTranscribing());
  }
}

TEST_F(PromptComposer, voiceStepsSetFlagsMeterAndMoodAsTheyGo) {
  struct Expected {
    bool recording, transcribing;
    std::optional<std::string> error;
    OrbyMood mood;
  };
  // Besides the expected fields, each step must leave exactly five meter levels.
  const auto check = [&](const char* step, const Expected& e) {
    SCOPED_TRACE(step);
    EXPECT_EQ(state_.isAskOrbyVoiceRecording(), e.recording);
    EXPECT_EQ(state_.isAskOrbyVoiceTranscribing(), e.transcribing);
    EXPECT_EQ(state_.askOrbyVoiceErrorMessage(), e.error);
    EXPECT_EQ(state_.orbyMood(), e.mood);
    EXPECT_EQ(state_.askOrbyVoiceLevels().size(), 5u);
  };
  state_.completeAskOrbyVoiceCapture(std::nullopt, std::string("Microphone access denied"));
  // No voice step sets this mood, so finding it again after `prepare` proves that preparing clears
  // the old error but leaves the mood alone.
  state_.orbyMood = OrbyMood::sleepy;
  state_.prepareAskOrbyVoiceCapture();
  check("prepare", {false, false, std::nullopt, OrbyMood::sleepy});
  state_.beginAskOrbyVoiceCapture();
  check("begin", {true, false, std::nullopt, OrbyMood::listening});
  state_.pushAskOrbyVoiceLevel(0.5);
  // A new level enters at the end and pushes out the oldest, leaving four idle values before the
  // 0.5.
  EXPECT_EQ(state_.askOrbyVoiceLevels(), (std::vector<double>{0.12, 0.12, 0.12, 0.12, 0.5}));
  state_.finishAskOrbyVoiceCapture();
  check("finish", {false, true, std::nullopt, OrbyMood::thinking});
  EXPECT_EQ(state_.askOrbyVoiceLevels(), kIdle);
  state_.completeAskOrbyVoiceCapture(std::nullopt, std::string("Busy"));
  check("complete with error", {false, false, "Busy", OrbyMood::alert});
  state_.beginAskOrbyVoiceCapture();
  state_.pushAskOrbyVoiceLevel(0.7);
  state_.cancelAskOrbyVoiceCapture(true);
  check("cancel", {false, false, std::nullopt, OrbyMood::calm});
  EXPECT_EQ(state_.askOrbyVoiceLevels(), kIdle);
}

// 1.4 is cut to 1.0 and 0.01 raised to 0.08, which is below the idle 0.12. Three pushes leave two
// idle levels in front.
TEST_F(PromptComposer, voiceLevelsAreBoundedAndTheMeterKeepsFive) {
  for (double level : {1.4, 0.01, 0.6}) state_.pushAskOrbyVoiceLevel(level);
  EXPECT_EQ(state_.askOrbyVoiceLevels(), (std::vector<double>{0.12, 0.12, 1.0, 0.08, 0.6}));
}

// The error member is stored only when there is an error to clear, so ordinary typing causes one
// notification per edit instead of two.
TEST_F(PromptComposer, editingTheDraftClearsAShownErrorAndOnlyThen) {
  OverlayStoreLog log(state_);
  state_.setAskOrbyDraft("a");
  EXPECT_EQ(log.take(), Stores{"askOrbyDraft"});
  state_.completeAskOrbyVoiceCapture(std::nullopt, std::string("Busy"));
  log.take();
  state_.setAskOrbyDraft("ab");
  EXPECT_EQ(log.take(), (Stores{"askOrbyDraft", "askOrbyVoiceErrorMessage"}));
  EXPECT_FALSE(state_.askOrbyVoiceErrorMessage().has_value());
}

// The draft goes first, followed by the stores of a cancelled capture. It is the same sequence
// that the phase methods make when they reset the composer.
TEST_F(PromptComposer, clearingEmptiesTheDraftAndCancelsTheVoiceCapture) {
  state_.setAskOrbyDraft("text");
  state_.beginAskOrbyVoiceCapture();
  OverlayStoreLog log(state_);
  state_.clearAskOrbyComposer();
  EXPECT_EQ(log.take(),
            (Stores{"askOrbyDraft", "isAskOrbyVoiceRecording", "isAskOrbyVoiceTranscribing",
                    "askOrbyVoiceLevels", "askOrbyVoiceErrorMessage", "orbyMood"}));
  EXPECT_EQ(state_.askOrbyDraft(), "");
  EXPECT_FALSE(state_.isAskOrbyVoiceRecording());
}

}  // namespace
}  // namespace brimlet
