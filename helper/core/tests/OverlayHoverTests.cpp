/*
 * Exercises the hover behaviour of the overlay model on a virtual clock: resting on the alive
 * island expands it, and leaving the expanded panel collapses it. Pointer changes go in through
 * handleHover, which arms or cancels timers on the main loop, and advancing the clock fires them.
 * The tests then look at the phase and at the two timer members. An open composer and a started
 * session are the cases that must override a timer, and the exact delays are probed from both
 * sides.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

using platform::milliseconds;
using platform::RunLoop;
using platform::RunLoopMode;

class OverlayHover : public testing::Test {
 protected:
  // Moves virtual time and runs what falls due, so no test really waits.
  void after(double ms) { main_.loop().advanceBy(milliseconds(ms)); }
  // Expands directly instead of through the hover delay, then reports the pointer inside, so that
  // a later handleHover(false) counts as leaving.
  void expandedWithPointerInside() {
    state_->activate();
    state_->expand();
    state_->handleHover(true);
  }

  // Declared before the model, so the loop exists when the model is built and outlives it when the
  // fixture is destroyed.
  platform::VirtualMainLoop main_;
  std::unique_ptr<OverlayState> state_ = std::make_unique<OverlayState>();
};

TEST_F(OverlayHover, theIslandExpandsOnlyAfterThePointerRests) {
  state_->activate();
  state_->handleHover(true);
  after(200);
  state_->handleHover(false);  // left before the delay
  after(500);
  EXPECT_EQ(state_->phase(), OverlayPhase::alive);
  EXPECT_FALSE(state_->hoverExpandTimer().has_value());

  state_->handleHover(true);
  after(300);
  state_->handleHover(true);  // a movement inside restarts the delay
  after(300);
  EXPECT_EQ(state_->phase(), OverlayPhase::alive);
  // The second movement restarted the delay, so 300 ms after it the island is still closed,
  // although 600 ms have passed since the pointer entered. The step to 350 ms expands it.
  after(50);
  EXPECT_EQ(state_->phase(), OverlayPhase::expanded);
  EXPECT_EQ(state_->phase.lastAnimation(), platform::Animation::spring(0.4, 0.85));
  // A fired timer stays in its member until replaced or cleared.
  ASSERT_TRUE(state_->hoverExpandTimer().has_value());
  EXPECT_FALSE(state_->hoverExpandTimer()->isValid());
}

TEST_F(OverlayHover, noTimerIsArmedOutsideTheAliveIsland) {
  for (auto phase : {OverlayPhase::compact, OverlayPhase::recording, OverlayPhase::hidden}) {
    state_->phase = phase;
    state_->handleHover(true);
    EXPECT_FALSE(state_->hoverExpandTimer().has_value()) << rawValue(phase);
    after(1000);
    EXPECT_EQ(state_->phase(), phase);
  }
  // Counts the loop's own timers too, so one armed without being stored in the member would be
  // noticed.
  EXPECT_EQ(main_.loop().validTimerCount(), 0u);
}

TEST_F(OverlayHover, anExpandTimerThatFiresAfterASessionStartedDoesNothing) {
  state_->activate();
  state_->handleHover(true);
  after(100);
  state_->show("s-1", OverlayIntent::typeText);
  // 500 ms after the pointer entered, the expand delay is over. The session's compact phase must
  // win over the hover.
  after(400);
  EXPECT_EQ(state_->phase(), OverlayPhase::compact);
}

TEST_F(OverlayHover, aTimerThatComesDueDuringEventTrackingWaitsForTheDefaultMode) {
  state_->activate();
  state_->handleHover(true);
  {
    RunLoop::ModeScope tracking(main_.loop(), RunLoopMode::eventTracking);
    after(1000);
    EXPECT_EQ(state_->phase(), OverlayPhase::alive);
  }
  // The clock does not move here. The timer is already overdue and fires as soon as the loop runs
  // in the default mode again.
  main_.loop().runUntilIdle();
  EXPECT_EQ(state_->phase(), OverlayPhase::expanded);
}

TEST_F(OverlayHover, leavingTheExpandedPanelCollapsesItUnlessThePointerComesBack) {
  expandedWithPointerInside();
  state_->handleHover(false);
  after(250);
  state_->handleHover(true);  // back inside: the collapse is cancelled
  EXPECT_FALSE(state_->hoverCollapseTimer().has_value());
  after(500);
  EXPECT_EQ(state_->phase(), OverlayPhase::expanded);

  state_->handleHover(false);
  // Brackets the collapse delay: still open at 299 ms, collapsed at 300 ms. The earlier 250 ms
  // must not count towards it.
  after(299);
  EXPECT_EQ(state_->phase(), OverlayPhase::expanded);
  after(1);
  EXPECT_EQ(state_->phase(), OverlayPhase::alive);
  EXPECT_EQ(state_->phase.lastAnimation(), platform::Animation::spring(0.36, 0.88));
}

TEST_F(OverlayHover, anOpenComposerHoldsThePanelAndClosingItCollapsesSoonAfter) {
  expandedWithPointerInside();
  state_->handleHover(false);
  state_->setInlineComposerActive(true);  // cancels the pending collapse
  EXPECT_FALSE(state_->hoverCollapseTimer().has_value());
  state_->handleHover(true);
  state_->handleHover(false);  // outside with the composer open: nothing armed
  EXPECT_FALSE(state_->hoverCollapseTimer().has_value());
  after(1000);
  EXPECT_EQ(state_->phase(), OverlayPhase::expanded);

  // The pointer is already outside, so no further hover event will come, and closing the composer
  // has to arm the collapse itself. This delay is 180 ms, shorter than the 300 ms after leaving.
  state_->setInlineComposerActive(false);
  after(179);
  EXPECT_EQ(state_->phase(), OverlayPhase::expanded);
  after(1);
  EXPECT_EQ(state_->phase(), OverlayPhase::alive);
}

// The last hover report was inside, so closing the composer is no reason to collapse.
TEST_F(OverlayHover, closingTheComposerUnderThePointerSchedulesNothing) {
  expandedWithPointerInside();
  state_->setInlineComposerActive(true);
  state_->setInlineComposerActive(false);
  EXPECT_FALSE(state_->hoverCollapseTimer().has_value());
  after(1000);
  EXPECT_EQ(state_->phase(), OverlayPhase::expanded);
}

TEST_F(OverlayHover, aCollapseTimerDoesNothingOnceTheComposerOpened) {
  expandedWithPointerInside();
  state_->handleHover(false);
  // The composer opens between the firing and the step, too late to cancel the timer: the
  // step runs as its own task and re-reads the composer flag.
  main_.clock().advanceTo(main_.clock().now() + milliseconds(300));
  // Posted before the loop turns, so it stands in the queue ahead of the step that the timer posts
  // when it fires.
  RunLoop::main().post([&] { state_->setInlineComposerActive(true); });
  main_.loop().runOneTurn();  // fires; the step is queued behind the composer's opening
  main_.loop().runUntilIdle();
  EXPECT_EQ(state_->phase(), OverlayPhase::expanded);
}

TEST_F(OverlayHover, collapsingKeepsARecordingPromptAndItsDraft) {
  expandedWithPointerInside();
  state_->setInlineComposerActive(true);
  state_->setAskOrbyDraft("play some");
  state_->beginAskOrbyVoiceCapture();
  // Collapsing closes the composer but ends neither the capture nor the draft, so text and
  // recording survive the panel.
  state_->collapseFromExpanded();
  EXPECT_EQ(state_->phase(), OverlayPhase::alive);
  EXPECT_FALSE(state_->isInlineComposerActive());
  EXPECT_TRUE(state_->isAskOrbyVoiceRecording());
  EXPECT_EQ(state_->askOrbyDraft(), "play some");
}

TEST_F(OverlayHover, aPendingTimerOutlivingTheModelFiresIntoNothing) {
  state_->activate();
  state_->handleHover(true);
  // Destroying the model does not cancel its timer, so the timer's step must not rely on the model
  // being alive.
  state_.reset();
  // The loop keeps the timer; its step finds the model gone (and must not touch it).
  EXPECT_EQ(main_.loop().validTimerCount(), 1u);
  after(1000);
  EXPECT_EQ(main_.loop().validTimerCount(), 0u);
}

}  // namespace
}  // namespace brimlet
