#include "core/OverlayPhase.h"

#include <array>
#include <utility>

namespace brimlet {
namespace {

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

constexpr std::array<std::pair<OverlayIntent, std::string_view>, 2> kIntents{{
    {OverlayIntent::typeText, "type-text"},
    {OverlayIntent::agentOrby, "agent-orby"},
}};

template <class Table, class E>
std::string_view lookupText(const Table& table, E value) {
  for (const auto& [v, text] : table)
    if (v == value) return text;
  return {};
}

template <class E, class Table>
std::optional<E> lookupValue(const Table& table, std::string_view text) {
  for (const auto& [v, t] : table)
    if (t == text) return v;
  return std::nullopt;
}

}  // namespace

std::string_view rawValue(OverlayPhase phase) {
  return lookupText(kPhases, phase);
}
std::string_view rawValue(OverlayIntent intent) {
  return lookupText(kIntents, intent);
}

std::optional<OverlayPhase> overlayPhaseFromRaw(std::string_view text) {
  return lookupValue<OverlayPhase>(kPhases, text);
}
std::optional<OverlayIntent> overlayIntentFromRaw(std::string_view text) {
  return lookupValue<OverlayIntent>(kIntents, text);
}

}  // namespace brimlet
