/*
 * Maps moods to and from their text and to the numbers that shape the eyes. The two constant
 * tables are keyed differently: the text table names the case in each row, while the parameter
 * table relies on position alone. All three functions only read these constants, so they need no
 * set-up or locking.
 */
#include "core/OrbyMood.h"

#include <cstddef>
#include <utility>

#include "core/RawValueTable.h"

namespace brimlet {
namespace {

constexpr std::array<std::pair<OrbyMood, std::string_view>, 11> kRawValues{{
    {OrbyMood::calm, "calm"},
    {OrbyMood::curious, "curious"},
    {OrbyMood::working, "working"},
    {OrbyMood::happy, "happy"},
    {OrbyMood::alert, "alert"},
    {OrbyMood::listening, "listening"},
    {OrbyMood::sleepy, "sleepy"},
    {OrbyMood::excited, "excited"},
    {OrbyMood::focused, "focused"},
    {OrbyMood::shy, "shy"},
    {OrbyMood::thinking, "thinking"},
}};

// Converts to an empty glow colour in the rows below.
constexpr auto kNoGlow = std::nullopt;

// Indexed by case, in declaration order.
constexpr std::array<OrbyMoodParameters, 11> kParameters{{
    /* calm */ {1.0, 1.0, 1.0, 1.0, 0, 0, kNoGlow, false, 0},
    /* curious */ {1.18, 1.0, 1.18, 1.0, 3, 0, kNoGlow, false, 0},
    /* working */ {0.62, 1.0, 1.0, 1.0, 0, 0, kNoGlow, false, 0},
    /* happy */ {0.45, 1.25, 1.0, 1.0, -5, 0, OrbyGlowColor{0.4, 1.0, 0.7}, true, 0},
    /* alert */ {1.35, 1.12, 1.25, 1.08, 0, 0, OrbyGlowColor{1.0, 0.4, 0.35}, false, 0},
    /* listening */ {0.88, 1.0, 1.0, 1.0, 0, 0, OrbyGlowColor{0.4, 0.85, 1.0}, false, 0},
    /* sleepy */ {0.32, 1.1, 0.7, 0.95, 8, 0.3, kNoGlow, false, 0.45},
    /* excited */ {1.28, 1.18, 1.3, 1.15, 0, 0, OrbyGlowColor{1.0, 0.85, 0.3}, true, 0},
    /* focused */ {0.55, 0.9, 0.85, 1.0, 0, 0.15, kNoGlow, false, 0.2},
    /* shy */ {0.7, 0.85, 0.8, 0.88, 6, 0.4, kNoGlow, false, 0.15},
    /* thinking */ {0.9, 1.0, 1.1, 1.0, -4, -0.6, kNoGlow, false, 0},
}};

// The enum gives no explicit values, so calm is 0 and thinking is 10. A case added or moved in the
// enum needs the same change in the parameter rows, or moods take each other's numbers.
constexpr std::size_t indexOf(OrbyMood mood) {
  return static_cast<std::size_t>(mood);
}

}  // namespace

std::string_view rawValue(OrbyMood mood) {
  return detail::rawTextOf(kRawValues, mood);
}

std::optional<OrbyMood> orbyMoodFromRaw(std::string_view text) {
  return detail::caseOfRawText<OrbyMood>(kRawValues, text);
}

// The reference points into static storage and stays valid for the whole run. The index is not
// range-checked, so the mood must be a declared case.
const OrbyMoodParameters& moodParameters(OrbyMood mood) {
  return kParameters[indexOf(mood)];
}

}  // namespace brimlet
