#pragma once

#include <string>

namespace platform::ui {

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class FontDesign { standard, rounded, monospaced };

// The system font at a point size with a weight and a design. Text is set in pinned fonts
// (see TextSystem) so metrics are the same on every machine: Inter for the standard design,
// Quicksand for the rounded one and JetBrains Mono for the monospaced one.
struct Font {
  double size = 13;
  FontWeight weight = FontWeight::regular;
  FontDesign design = FontDesign::standard;
  bool monospacedDigits = false;

  static Font system(double size, FontWeight weight = FontWeight::regular,
                     FontDesign design = FontDesign::standard) {
    return {size, weight, design, false};
  }
  // Digits of equal width, for counts and times that change in place.
  Font monospacedDigit() const {
    Font f = *this;
    f.monospacedDigits = true;
    return f;
  }
  bool operator==(const Font&) const = default;
};

// The CSS-style numeric weight (100 ... 900) of a weight.
int numericWeight(FontWeight weight);
std::string describe(const Font& font);

}  // namespace platform::ui
