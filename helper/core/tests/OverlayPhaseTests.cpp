/*
 * Checks the texts and numeric values of the overlay's phases and intents, with exact matching of
 * the text, and where the range of open phases begins.
 */
#include "core/OverlayPhase.h"

#include <gtest/gtest.h>

namespace brimlet {
namespace {

TEST(OverlayPhase, everyCaseRoundTripsThroughItsWireText) {
  // Walks the numeric values 0 to 10, so it relies on the phases being numbered without gaps and
  // on expanded staying last.
  for (int i = 0; i <= static_cast<int>(OverlayPhase::expanded); ++i) {
    const auto phase = static_cast<OverlayPhase>(i);
    EXPECT_EQ(overlayPhaseFromRaw(rawValue(phase)), phase);
  }
  EXPECT_EQ(overlayPhaseFromRaw("idle"), OverlayPhase::idle);
  EXPECT_EQ(static_cast<int>(OverlayPhase::hidden), 0);
  EXPECT_EQ(static_cast<int>(OverlayPhase::expanded), 10);
}

TEST(OverlayPhase, textsThatOnlyLookLikeAPhaseOrIntentAreNone) {
  for (const char* text : {"Hidden", "alive ", "", "EXPANDED", "compact\n"})
    EXPECT_FALSE(overlayPhaseFromRaw(text).has_value()) << text;
  for (const char* text : {"type_text", "Type-Text", "agent-orby ", "agentOrby"})
    EXPECT_FALSE(overlayIntentFromRaw(text).has_value()) << text;
  EXPECT_EQ(overlayIntentFromRaw("agent-orby"), OverlayIntent::agentOrby);
  EXPECT_EQ(static_cast<int>(OverlayIntent::typeText), 0);
}

// Tests both sides of the lower boundary: compact is the last phase before it, recording the first
// one inside.
TEST(OverlayPhase, openPhasesAreRecordingThroughExpanded) {
  EXPECT_FALSE(isOpenPhase(OverlayPhase::compact));
  EXPECT_TRUE(isOpenPhase(OverlayPhase::recording));
  EXPECT_TRUE(isOpenPhase(OverlayPhase::expanded));
}

}  // namespace
}  // namespace brimlet
