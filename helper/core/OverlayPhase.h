#pragma once

#include <optional>
#include <string_view>

namespace brimlet {

// What the overlay shows. recording...expanded are the open phases; hidden, idle, alive and
// compact the closed ones. Nothing in the system enters `idle`, but the wire value decodes.
enum class OverlayPhase {
  hidden,
  idle,
  alive,
  compact,
  recording,
  processing,
  success,
  clipboard,
  error,
  info,
  expanded,
};

// What the current host session is for; `typeText` is the default.
enum class OverlayIntent {
  typeText,
  agentOrby,
};

std::string_view rawValue(OverlayPhase phase);
std::string_view rawValue(OverlayIntent intent);

// Exact, case-sensitive match of the wire text; none for any other text.
std::optional<OverlayPhase> overlayPhaseFromRaw(std::string_view text);
std::optional<OverlayIntent> overlayIntentFromRaw(std::string_view text);

inline bool isOpenPhase(OverlayPhase phase) {
  return phase >= OverlayPhase::recording;
}

}  // namespace brimlet
