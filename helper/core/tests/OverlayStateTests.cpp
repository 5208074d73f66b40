/*
 * Pins down which members the overlay model stores, in what order and under which spring, and what
 * it derives from phase, intent, message and screen profile. The phase-method test is
 * table-driven: for each starting phase it builds a fresh model, sets the phase, attaches an
 * OverlayStoreLog, calls one method and compares the log with the row. The accent, title and
 * geometry tests assign `phase` and `intent` directly and read the derived values back. Stores
 * made before a log is attached stay out of its list, so the order of set-up and attachment
 * matters.
 */
#include "core/OverlayState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/tests/OverlayStoreLog.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

using platform::Color;
using Stores = std::vector<std::string>;
using testing_support::OverlayStoreLog;

// Only the length of this list is used, as the row count the geometry table must reach. A phase
// added to the enum has to be added here by hand before that check can notice a missing row.
constexpr OverlayPhase kAllPhases[] = {
    OverlayPhase::hidden,  OverlayPhase::idle,      OverlayPhase::alive,
    OverlayPhase::compact, OverlayPhase::recording, OverlayPhase::processing,
    OverlayPhase::success, OverlayPhase::clipboard, OverlayPhase::error,
    OverlayPhase::info,    OverlayPhase::expanded,
};

// Flattens the parts in the order given, so a table row can splice the shared composer reset
// between its own stores. The result is compared element by element, which makes the order of the
// parts part of the expectation.
Stores concat(std::initializer_list<Stores> parts) {
  Stores all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The composer reset every phase method but `activate()` makes.
const Stores kComposerReset = {
    "askOrbyDraft",       "isAskOrbyVoiceRecording",  "isAskOrbyVoiceTranscribing",
    "askOrbyVoiceLevels", "askOrbyVoiceErrorMessage", "orbyMood",
};

// The loop is declared before the model, so it exists when the model is constructed and is still
// there when the model is destroyed.
class OverlayStateTest : public testing::Test {
 protected:
  platform::VirtualMainLoop main_;
  OverlayState state_;
};

// The literal values matter to other tests here: 0.14 seven times is what a reset level history is
// compared with, and a hidden phase is where most of them start.
TEST_F(OverlayStateTest, aFreshModelHoldsTheInitialValues) {
  const auto& s = state_;
  EXPECT_EQ(s.phase(), OverlayPhase::hidden);
  EXPECT_EQ(s.intent(), OverlayIntent::typeText);
  EXPECT_FALSE(s.sessionId().has_value());
  EXPECT_FALSE(s.messageText().has_value());
  EXPECT_EQ(s.levelHistory(), std::vector<double>(7, 0.14));
  EXPECT_EQ(s.screenProfile(), OverlayScreenProfile::fallback);
  EXPECT_EQ(s.orbyEyeOffset(), platform::Point{});
  EXPECT_EQ(s.orbyBlinkProgress(), 1.0);
  EXPECT_EQ(s.orbyMood(), OrbyMood::calm);
  EXPECT_EQ(s.nowPlayingArtwork(), nullptr);
  // 1 January of year 1, UTC, from 1 January 2001.
  EXPECT_EQ(s.nowPlayingTimestamp().sinceReferenceDate, -63'114'076'800.0);
  EXPECT_EQ(s.askOrbyVoiceLevels(), std::vector<double>(5, 0.12));
  // Read without call parentheses, unlike its neighbours: the idle levels are a plain member that
  // sends no notifications, and the live meter starts out equal to them.
  EXPECT_EQ(s.askOrbyVoiceIdleLevels, std::vector<double>(5, 0.12));
  EXPECT_FALSE(s.hoverExpandTimer() || s.hoverCollapseTimer() || s.isHovering() ||
               s.isInlineComposerActive());
  EXPECT_FALSE(s.isVisible());
  EXPECT_FALSE(s.isOrbyAlive());
  // Size, visibility, title and accent are derived from the phase, so a hidden model must already
  // give an empty area and an empty title without any method having run.
  EXPECT_EQ(s.interactionSize(), (platform::Size{0, 0}));
  EXPECT_EQ(s.titleText(), "");
  EXPECT_EQ(s.accentColor(), Color::white(0.8));
  EXPECT_EQ(s.metrics(), (OverlayMetrics{6, 14}));
}

// One method call and its whole expected effect. A row runs once per entry in `from`, so all its
// starting phases must lead to the same stores.
struct PhaseMethodRow {
  const char* method;
  std::vector<OverlayPhase> from;
  std::function<void(OverlayState&)> call;
  std::optional<OverlayPhase> to;  // none: the phase stays as it was
  // The complete list, not a subset: a store too many fails as surely as a missing one. An empty
  // list states that the call must not touch any watched member.
  Stores stores;
};

// Order is checked because observers are notified store by store: with the phase last, they see
// the message, session and composer already reset when the phase changes.
TEST_F(OverlayStateTest, phaseMethodsStoreInOrderAndSpringTheFinalStep) {
  using P = OverlayPhase;
  const PhaseMethodRow rows[] = {
      {"activate",
       {P::hidden, P::idle},
       [](auto& s) { s.activate(); },
       P::alive,
       {"phase@0.5/0.82"}},
      {"activate elsewhere",
       {P::alive, P::compact, P::recording, P::success, P::error, P::expanded},
       [](auto& s) { s.activate(); },
       std::nullopt,
       {}},
      {"deactivate",
       {P::alive, P::expanded, P::hidden},
       [](auto& s) { s.deactivate(); },
       P::hidden,
       concat({kComposerReset, {"phase@0.3/1"}})},
      {"show",
       {P::hidden, P::expanded, P::compact},
       [](auto& s) { s.show("s-1", OverlayIntent::agentOrby); },
       P::compact,
       concat({{"sessionId", "intent", "messageText"},
               kComposerReset,
               {"levelHistory", "phase@0.44/0.86"}})},
      {"setRecording",
       {P::compact, P::recording, P::hidden},
       [](auto& s) { s.setRecording(); },
       P::recording,
       concat({{"messageText"}, kComposerReset, {"phase@0.42/0.82"}})},
      {"setProcessing",
       {P::recording, P::alive},
       [](auto& s) { s.setProcessing(); },
       P::processing,
       concat({{"messageText"}, kComposerReset, {"phase@0.42/0.86"}})},
      {"collapseToCompact",
       {P::success, P::expanded},
       [](auto& s) { s.collapseToCompact(); },
       P::compact,
       concat({{"messageText"}, kComposerReset, {"phase@0.32/0.92"}})},
      {"showResult",
       {P::processing, P::hidden},
       [](auto& s) { s.showResult(OverlayPhase::clipboard, "Copied it"); },
       P::clipboard,
       concat({{"messageText"}, kComposerReset, {"phase@0.4/0.9"}})},
      {"showResult with any phase",
       {P::processing},
       [](auto& s) { s.showResult(OverlayPhase::alive, std::nullopt); },
       P::alive,
       concat({{"messageText"}, kComposerReset, {"phase@0.4/0.9"}})},
      {"returnToAliveOrHide",
       {P::info, P::hidden, P::alive},
       [](auto& s) { s.returnToAliveOrHide(); },
       P::alive,
       concat({{"messageText", "sessionId"}, kComposerReset, {"levelHistory", "phase@0.36/0.88"}})},
      {"finishHide",
       {P::hidden, P::compact},
       [](auto& s) { s.finishHide(); },
       P::hidden,
       concat({{"messageText", "sessionId"}, kComposerReset, {"levelHistory", "phase"}})},
      {"expand", {P::alive}, [](auto& s) { s.expand(); }, P::expanded, {"phase@0.4/0.85"}},
      {"expand elsewhere",
       {P::hidden, P::compact, P::expanded, P::recording},
       [](auto& s) { s.expand(); },
       std::nullopt,
       {}},
      {"collapseFromExpanded",
       {P::expanded},
       [](auto& s) { s.collapseFromExpanded(); },
       P::alive,
       {"phase@0.36/0.88"}},
      {"collapseFromExpanded elsewhere",
       {P::alive, P::hidden, P::processing},
       [](auto& s) { s.collapseFromExpanded(); },
       std::nullopt,
       {}},
  };
  for (const auto& row : rows) {
    for (const auto from : row.from) {
      SCOPED_TRACE(std::string(row.method) + " from " + std::string(rawValue(from)));
      // A new model per starting phase keeps the stores of one run from changing the values or the
      // log of the next.
      OverlayState s;
      // Assigned before the log and the counter are attached; otherwise this store would head
      // every list as an extra "phase".
      s.phase = from;
      OverlayStoreLog log(s);
      int willChange = 0;
      auto will = s.objectWillChange.connect([&] { ++willChange; });
      row.call(s);
      // Without a target phase the expectation falls back to `from`, so a call that should be
      // ignored must leave the phase where it was.
      EXPECT_EQ(s.phase(), row.to.value_or(from));
      const auto stores = log.take();
      EXPECT_EQ(stores, row.stores);
      // One notification per logged store. A store to a published member that the log doesn't
      // watch would raise the counter alone and show up here as a mismatch.
      EXPECT_EQ(willChange, static_cast<int>(stores.size()));
    }
  }
}

// Everything `show` must undo is first given a value other than its initial one. The inline
// composer flag needs this test in particular, because the log doesn't watch it and the table
// above can't report it.
TEST_F(OverlayStateTest, aSessionClosesTheComposerAndResetsItsVoiceState) {
  state_.phase = OverlayPhase::expanded;
  state_.setInlineComposerActive(true);
  state_.setAskOrbyDraft("half a thought");
  // Leaves both an error message and the alert mood behind, so the checks for no message and a
  // calm mood further down test a real change.
  state_.completeAskOrbyVoiceCapture(std::nullopt, "Microphone access denied");
  state_.pushAudioLevel(0.9);
  state_.show("s-2", OverlayIntent::typeText);
  EXPECT_EQ(state_.phase(), OverlayPhase::compact);
  EXPECT_FALSE(state_.isInlineComposerActive());
  EXPECT_EQ(state_.askOrbyDraft(), "");
  EXPECT_FALSE(state_.askOrbyVoiceErrorMessage().has_value());
  EXPECT_EQ(state_.orbyMood(), OrbyMood::calm);
  EXPECT_EQ(state_.levelHistory(), std::vector<double>(7, 0.14));
  EXPECT_EQ(state_.sessionId(), "s-2");
}

// Hiding has two steps. `deactivate` starts the animated change to hidden but keeps session,
// message and levels, so they can still be read during the animation; `finishHide` then clears
// them.
TEST_F(OverlayStateTest, deactivateKeepsTheSessionUntilTheHideFinishes) {
  state_.show("s-3", OverlayIntent::typeText);
  state_.showResult(OverlayPhase::success, "Done");
  // Pushed after `showResult`, so the last sample is 0.5 rather than the resting 0.14 and a reset
  // that came too early would be visible.
  state_.pushAudioLevel(0.5);
  state_.deactivate();
  EXPECT_EQ(state_.phase(), OverlayPhase::hidden);
  EXPECT_EQ(state_.sessionId(), "s-3");
  EXPECT_EQ(state_.messageText(), "Done");
  EXPECT_EQ(state_.levelHistory().back(), 0.5);
  state_.finishHide();
  EXPECT_FALSE(state_.sessionId().has_value());
  EXPECT_FALSE(state_.messageText().has_value());
  EXPECT_EQ(state_.levelHistory(), std::vector<double>(7, 0.14));
  // `deactivate` stored the phase under a spring, but the later store by `finishHide` has none,
  // and the member remembers only the latest one.
  EXPECT_FALSE(state_.phase.lastAnimation().has_value());
}

// Both kinds of observer run before the new value is in place. A handler that needs the new phase
// must take it from its argument, because reading the member still gives the old one.
TEST_F(OverlayStateTest, aStreamHandlerSeesTheOldValueAndEveryEqualStoreNotifies) {
  std::vector<std::string> seen;
  auto will = state_.objectWillChange.connect(
      [&] { seen.push_back("will:" + std::string(rawValue(state_.phase()))); });
  auto stream = state_.phase.publisher().sink([&](const OverlayPhase& next) {
    seen.push_back(std::string(rawValue(next)) + " over " + std::string(rawValue(state_.phase())));
  });
  seen.clear();  // the current value arrives at subscription
  state_.activate();
  state_.phase = OverlayPhase::alive;  // an equal value: still a store
  // `activate` on a hidden model gives "will:hidden" and then "alive over hidden": general
  // notification first, then the member's stream, both while the phase still reads hidden. The
  // second assignment changes nothing, yet it produces the same pair again.
  EXPECT_EQ(seen, (std::vector<std::string>{"will:hidden", "alive over hidden", "will:alive",
                                            "alive over alive"}));
}

// The seven cases run on one model without a reset in between, so the order of the rows also
// decides the final history.
TEST_F(OverlayStateTest, audioLevelsAreBoundedShiftedInAndBecomeThePulse) {
  OverlayStoreLog log(state_);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Levels are held to the range 0.08 to 1.0. Thus 1.7 becomes 1.0, while 0.0 and -3 become 0.08;
  // the bound 0.08 itself passes unchanged, and NaN ends at the upper bound instead of spreading
  // into the history.
  const struct {
    double in, stored;
  } cases[] = {{1.7, 1.0}, {0.0, 0.08},  {nan, 1.0}, {0.5, 0.5},
               {-3, 0.08}, {0.08, 0.08}, {0.3, 0.3}};
  for (const auto& c : cases) {
    state_.pushAudioLevel(c.in);
    EXPECT_EQ(state_.levelHistory().back(), c.stored) << c.in;
    EXPECT_EQ(state_.orbyAudioPulse(), c.stored) << c.in;
    EXPECT_EQ(state_.levelHistory().size(), 7u);
    // Both members are stored on every push, even when -3 and then 0.08 give the same bounded
    // value twice running.
    EXPECT_EQ(log.take(), (Stores{"levelHistory", "orbyAudioPulse"}));
  }
  // Seven pushes into a history of seven have shifted out every resting 0.14, leaving the bounded
  // values with the oldest first.
  EXPECT_EQ(state_.levelHistory(), (std::vector<double>{1.0, 0.08, 1.0, 0.5, 0.08, 0.08, 0.3}));
}

// An equal profile must cause no notification at all, unlike a direct assignment to a published
// member, which notifies even for an equal value.
TEST_F(OverlayStateTest, screenProfileStoresOnlyChangesAndAnimatesThemWhileVisible) {
  OverlayStoreLog log(state_);
  int willChange = 0;
  auto will = state_.objectWillChange.connect([&] { ++willChange; });
  state_.updateScreenProfile(OverlayScreenProfile::fallback);
  EXPECT_EQ(willChange, 0);
  auto moved = OverlayScreenProfile::fallback;
  moved.notchMidX = 756;  // differs only by the centre
  state_.updateScreenProfile(moved);
  // The model is still hidden, so the entry has no spring suffix: with nothing on screen the new
  // profile is stored directly.
  EXPECT_EQ(log.take(), Stores{"screenProfile"});
  state_.activate();
  // Throws away the "phase" entry that `activate` has just logged, so the next comparison sees the
  // profile store alone.
  log.take();
  auto wide = moved;
  wide.screenWidth = 1728;
  state_.updateScreenProfile(wide);
  EXPECT_EQ(log.take(), Stores{"screenProfile@0.34/0.88"});
  EXPECT_EQ(state_.screenProfile(), wide);
}

TEST_F(OverlayStateTest, tasksReplaceTheListAndOnlyExactlyRunningCounts) {
  // The tasks differ only in their status text, the one thing the running check is meant to depend
  // on.
  const auto task = [](const char* status) { return TaskSummary{"t", "T", status, std::nullopt}; };
  EXPECT_FALSE(state_.hasRunningTasks());
  // "Running" differs in case and "running " by a trailing space; neither counts, since the status
  // is compared exactly.
  state_.updateTasks({task("Running"), task("running "), task("done")}, "t");
  EXPECT_FALSE(state_.hasRunningTasks());
  state_.updateTasks({task("queued"), task("running")}, std::nullopt);
  EXPECT_TRUE(state_.hasRunningTasks());
  // Two and not five: the second call replaced the three earlier entries instead of adding to
  // them.
  EXPECT_EQ(state_.taskSummaries().size(), 2u);
  state_.updateTasks({}, std::nullopt);
  EXPECT_FALSE(state_.hasRunningTasks());
}

TEST_F(OverlayStateTest, accentColoursFollowPhaseAndIntent) {
  using P = OverlayPhase;
  const auto rgb = [](double r, double g, double b) { return Color::rgb(r, g, b); };
  // Two expected colours per phase, one for each intent. Where a row repeats the same colour, as
  // for alive, expanded, clipboard, error and info, the intent must make no difference.
  const struct {
    P phase;
    Color typeText, agentOrby;
  } rows[] = {
      {P::hidden, Color::white(0.8), rgb(0.63, 0.94, 0.87)},
      {P::idle, Color::white(0.8), rgb(0.63, 0.94, 0.87)},
      {P::compact, Color::white(0.8), rgb(0.63, 0.94, 0.87)},
      {P::alive, Color::white(0.92), Color::white(0.92)},
      {P::expanded, Color::white(0.92), Color::white(0.92)},
      {P::recording, rgb(1.0, 0.34, 0.34), rgb(0.27, 0.94, 0.75)},
      {P::processing, rgb(0.7, 0.54, 1.0), rgb(0.42, 0.88, 1.0)},
      {P::success, rgb(0.82, 0.86, 1.0), rgb(0.45, 0.96, 0.84)},
      {P::clipboard, rgb(0.62, 0.71, 0.95), rgb(0.62, 0.71, 0.95)},
      {P::error, rgb(1.0, 0.38, 0.33), rgb(1.0, 0.38, 0.33)},
      {P::info, Color::white(0.78), Color::white(0.78)},
  };
  for (const auto& row : rows) {
    // Assigned directly rather than through a phase method, so any phase can be reached from any
    // other and no method changes the intent or message on the way.
    state_.phase = row.phase;
    state_.intent = OverlayIntent::typeText;
    EXPECT_EQ(state_.accentColor(), row.typeText) << rawValue(row.phase);
    state_.intent = OverlayIntent::agentOrby;
    EXPECT_EQ(state_.accentColor(), row.agentOrby) << rawValue(row.phase);
  }
}

// A message replaces the built-in title only in the result phases; in hidden, compact, recording,
// processing and expanded the text "ignored" must not show through.
TEST_F(OverlayStateTest, titlesFollowPhaseIntentAndMessage) {
  using P = OverlayPhase;
  const std::optional<std::string> none;
  // A missing message and an empty one are different cases. For success, none gives "Inserted" or
  // "Orby started" depending on the intent, whereas "" is kept and gives an empty title.
  const struct {
    P phase;
    std::optional<std::string> message;
    const char *typeText, *agentOrby;
  } rows[] = {
      {P::hidden, "ignored", "", ""},
      {P::alive, none, "", ""},
      {P::compact, "ignored", "", ""},
      {P::recording, "ignored", "Listening", "Orby Listening"},
      {P::processing, "ignored", "Thinking", "Starting Orby"},
      {P::success, none, "Inserted", "Orby started"},
      {P::success, "", "", ""},
      {P::success, "Pasted 3 words", "Pasted 3 words", "Pasted 3 words"},
      {P::clipboard, none, "Copied", "Copied"},
      {P::error, none, "Mic unavailable", "Mic unavailable"},
      {P::error, "No network", "No network", "No network"},
      {P::info, none, "Ready", "Ready"},
      {P::expanded, "ignored", "Orby", "Orby"},
  };
  for (const auto& row : rows) {
    state_.phase = row.phase;
    state_.messageText = row.message;
    state_.intent = OverlayIntent::typeText;
    EXPECT_EQ(state_.titleText(), row.typeText) << rawValue(row.phase);
    state_.intent = OverlayIntent::agentOrby;
    EXPECT_EQ(state_.titleText(), row.agentOrby) << rawValue(row.phase);
  }
}

TEST_F(OverlayStateTest, geometryFollowsThePhaseOnTheFallbackScreen) {
  using P = OverlayPhase;
  // Visible and alive are separate properties: idle and compact are visible without counting as
  // alive, and hidden is neither. Only the alive phase shifts its interaction area sideways, by
  // -15.5 on this screen.
  const struct {
    P phase;
    platform::Size size;
    double offsetX;
    OverlayMetrics metrics;
    bool visible, orbyAlive;
  } rows[] = {
      {P::hidden, {0, 0}, 0, {6, 14}, false, false},
      {P::idle, {196, 34}, 0, {6, 14}, true, false},
      {P::alive, {227, 32}, -15.5, {6, 14}, true, true},
      {P::compact, {196, 34}, 0, {6, 14}, true, false},
      {P::recording, {208, 66}, 0, {12, 18}, true, true},
      {P::processing, {208, 62}, 0, {12, 18}, true, true},
      {P::success, {208, 60}, 0, {12, 18}, true, true},
      {P::clipboard, {208, 60}, 0, {12, 18}, true, true},
      {P::error, {208, 60}, 0, {12, 18}, true, true},
      {P::info, {208, 60}, 0, {12, 18}, true, true},
      {P::expanded, {300, 224}, 0, {12, 18}, true, true},
  };
  // Guards against a phase without a row: eleven rows for eleven phases. Only the counts are
  // compared, so a phase listed twice in place of another would get through.
  ASSERT_EQ(std::size(rows), std::size(kAllPhases));
  for (const auto& row : rows) {
    SCOPED_TRACE(rawValue(row.phase));
    state_.phase = row.phase;
    EXPECT_EQ(state_.interactionSize(), row.size);
    EXPECT_EQ(state_.interactionOffsetX(), row.offsetX);
    EXPECT_EQ(state_.metrics(), row.metrics);
    EXPECT_EQ(state_.isVisible(), row.visible);
    EXPECT_EQ(state_.isOrbyAlive(), row.orbyAlive);
  }
}

// The profile is stored once while hidden and both phases are then read from it, so the sizes are
// worked out from the current profile and phase. Compared with the fallback screen, alive grows
// from 227 by 32 to 265 by 38, and recording from 208 by 66 to 244 by 72.
TEST_F(OverlayStateTest, theInteractionAreaFollowsTheScreenProfile) {
  OverlayScreenProfile profile{1600, 250, 40, 24, 800.0, true};
  state_.updateScreenProfile(profile);
  state_.phase = OverlayPhase::alive;
  EXPECT_EQ(state_.interactionSize(), (platform::Size{265, 38}));
  EXPECT_EQ(state_.interactionOffsetX(), -16.5);
  state_.phase = OverlayPhase::recording;
  EXPECT_EQ(state_.interactionSize(), (platform::Size{244, 72}));
}

}  // namespace
}  // namespace brimlet
