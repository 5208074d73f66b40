/*
 * Translates overlay phases and intents between their enum cases and wire texts. Each enum has one
 * constant table that serves both directions, so a text changed there changes what is written and
 * what is accepted together.
 */
#include "core/OverlayPhase.h"

#include <array>
#include <utility>

#include "core/RawValueTable.h"

namespace brimlet {
namespace {

// The size is written by hand: an extra row fails to compile, but a size larger than the rows
// would leave pairs of hidden with empty text.
constexpr std::array<std::pair<OverlayPhase, std::string_view>, 11> kPhases{{
    {OverlayPhase::hidden, "hidden"},
    {OverlayPhase::idle, "idle"},
    {OverlayPhase::alive, "alive"},
    {OverlayPhase::compact, "compact"},
    {OverlayPhase::recording, "recording"},
    {OverlayPhase::processing, "processing"},
    {OverlayPhase::success, "success"},
    {OverlayPhase::clipboard, "clipboard"},
    {OverlayPhase::error, "error"},
    {OverlayPhase::info, "info"},
    {OverlayPhase::expanded, "expanded"},
}};

// These wire texts are hyphenated and differ from the case names.
constexpr std::array<std::pair<OverlayIntent, std::string_view>, 2> kIntents{{
    {OverlayIntent::typeText, "type-text"},
    {OverlayIntent::agentOrby, "agent-orby"},
}};

}  // namespace

std::string_view rawValue(OverlayPhase phase) {
  return detail::rawTextOf(kPhases, phase);
}
std::string_view rawValue(OverlayIntent intent) {
  return detail::rawTextOf(kIntents, intent);
}

std::optional<OverlayPhase> overlayPhaseFromRaw(std::string_view text) {
  return detail::caseOfRawText<OverlayPhase>(kPhases, text);
}
std::optional<OverlayIntent> overlayIntentFromRaw(std::string_view text) {
  return detail::caseOfRawText<OverlayIntent>(kIntents, text);
}

}  // namespace brimlet
