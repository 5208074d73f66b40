#pragma once

#include <optional>
#include <vector>

#include "graphics/Color.h"

namespace platform {

// A colour as the drawing layer hands it out: a colour-space model with its components,
// alpha last. Not every such colour has a platform colour: a pattern has none, and neither
// has a colour whose components do not fit its model. A value type; any thread.
struct CoreGraphicsColor {
  enum class Model { rgb, monochrome, pattern };

  Model model = Model::rgb;
  std::vector<double> components;

  static CoreGraphicsColor rgb(double r, double g, double b, double alpha = 1) {
    return {Model::rgb, {r, g, b, alpha}};
  }
  static CoreGraphicsColor monochrome(double white, double alpha = 1) {
    return {Model::monochrome, {white, alpha}};
  }
  static CoreGraphicsColor pattern() { return {Model::pattern, {}}; }
};

// The platform colour of `color`, or none where the platform cannot represent it.
inline std::optional<Color> platformColor(const CoreGraphicsColor& color) {
  const auto& c = color.components;
  switch (color.model) {
    case CoreGraphicsColor::Model::rgb:
      if (c.size() != 4) return std::nullopt;
      return Color::rgb(c[0], c[1], c[2], c[3]);
    case CoreGraphicsColor::Model::monochrome:
      if (c.size() != 2) return std::nullopt;
      return Color::rgb(c[0], c[0], c[0], c[1]);
    case CoreGraphicsColor::Model::pattern:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace platform
