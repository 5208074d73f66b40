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
  // The platform's system blue.
  static constexpr Color systemBlue() { return {0.0, 122.0 / 255.0, 1.0, 1}; }

  constexpr Color withOpacity(double o) const { return {red, green, blue, o}; }
  // The colour with its opacity multiplied, as the platform's `color.opacity(x)` does.
  constexpr Color scaledOpacity(double factor) const {
    return {red, green, blue, opacity * factor};
  }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};

}  // namespace platform
