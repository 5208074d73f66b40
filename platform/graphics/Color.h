#pragma once

namespace platform {

// An sRGB colour with an opacity, components 0...1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double opacity = 1;

  static constexpr Color rgb(double r, double g, double b, double opacity = 1) {
    return {r, g, b, opacity};
  }
  static constexpr Color white(double opacity = 1) { return {1, 1, 1, opacity}; }
  static constexpr Color black(double opacity = 1) { return {0, 0, 0, opacity}; }
  static constexpr Color rgb255(double r, double g, double b) {
    return {r / 255, g / 255, b / 255, 1};
  }

  // The platform's standard named colours, with the components it gives them in the dark
  // appearance, the one the overlay draws in: the dark column of the system-colour table in
  // the platform's human interface guidelines (macOS), as 0...255 sRGB components.
  static constexpr Color systemBlue() { return rgb255(10, 132, 255); }
  static constexpr Color systemPurple() { return rgb255(191, 90, 242); }
  static constexpr Color systemPink() { return rgb255(255, 55, 95); }
  static constexpr Color systemMint() { return rgb255(102, 212, 207); }

  constexpr Color withOpacity(double o) const { return {red, green, blue, o}; }
  // The colour with its opacity multiplied, as the platform's `color.opacity(x)` does.
  constexpr Color scaledOpacity(double factor) const {
    return {red, green, blue, opacity * factor};
  }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};

}  // namespace platform
