#pragma once

namespace brimlet {

// The notch shape's corner radii for the current phase, in points. A plain value.
struct OverlayMetrics {
  double topCornerRadius = 0;
  double bottomCornerRadius = 0;

  bool operator==(const OverlayMetrics&) const = default;
};

}  // namespace brimlet
