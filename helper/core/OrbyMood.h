#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace brimlet {

// The persona's mood. Never crosses the wire and is never stored; `working` and `shy` are
// chosen by nothing but keep their parameters. A plain value; any thread.
enum class OrbyMood : unsigned char {
  calm,
  curious,
  working,
  happy,
  alert,
  listening,
  sleepy,
  excited,
  focused,
  shy,
  thinking,
};

inline constexpr std::array<OrbyMood, 11> kAllOrbyMoods{
    OrbyMood::calm,    OrbyMood::curious,   OrbyMood::working,  OrbyMood::happy,
    OrbyMood::alert,   OrbyMood::listening, OrbyMood::sleepy,   OrbyMood::excited,
    OrbyMood::focused, OrbyMood::shy,       OrbyMood::thinking,
};

std::string_view rawValue(OrbyMood mood);
// Exact, case-sensitive match of a case name; none for any other text.
std::optional<OrbyMood> orbyMoodFromRaw(std::string_view text);

// An sRGB colour without opacity, components 0...1.
struct OrbyGlowColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  bool operator==(const OrbyGlowColor&) const = default;
};

// How a mood shapes the eyes. Neutral is 1 for the four factors, 0 for the rest, no glow and
// ellipse eyes.
struct OrbyMoodParameters {
  double eyeScaleY;             // factor on the eye's base height
  double eyeScaleX;             // factor on the eye's base width
  double pupilScale;            // factor on the pupil's base diameter
  double eyeSpacingMultiplier;  // factor on the base gap between the eyes
  double eyeTilt;               // degrees; the left eye turns by +tilt, the right by -tilt
  double pupilOffsetY;          // points before the view's factor; positive moves down
  std::optional<OrbyGlowColor> glowColor;  // soft glow behind the eyes
  bool useRoundedRect;                     // rounded rectangles instead of ellipses
  double lidCoverage;                      // fraction of the eye covered from the top
};

// A constant lookup by case, read on every redraw of the eyes.
const OrbyMoodParameters& moodParameters(OrbyMood mood);

}  // namespace brimlet
