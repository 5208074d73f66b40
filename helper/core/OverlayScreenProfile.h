#pragma once

#include <optional>

namespace brimlet {

// The active screen's notch geometry, from which every overlay size is derived. A plain value,
// copied, never shared; any thread. All lengths are points.
//
// Equality is memberwise: the lengths compare as doubles (a NaN equals nothing), `notchMidX`
// is equal when both are absent or both present and equal, `hasNotch` must match. The model
// skips storing a profile equal to the current one.
struct OverlayScreenProfile {
  double screenWidth = 0;
  // On a screen without a notch, the substitute width the panel chooses.
  double notchWidth = 0;
  double notchHeight = 0;
  // Frame top minus visible-frame top.
  double menubarHeight = 0;
  // Only equality reads it.
  std::optional<double> notchMidX;
  bool hasNotch = false;

  static const OverlayScreenProfile fallback;

  bool operator==(const OverlayScreenProfile&) const = default;

  // Derived sizes, computed on every read.
  double compactTopCornerRadius() const { return 6; }
  double compactBottomCornerRadius() const { return 14; }
  double expandedTopCornerRadius() const { return 12; }
  double expandedBottomCornerRadius() const { return 18; }

  double compactBodyWidth() const;
  double compactWidth() const;
  double aliveHeight() const;
  double topInsetHeight() const { return aliveHeight(); }
  double aliveEyePodWidth() const;
  double aliveEyePodOverlap() const;
  double aliveLeadingExtension() const { return aliveEyePodWidth() - aliveEyePodOverlap(); }
  double aliveVisualWidth() const;
  double aliveLayoutWidth() const;
  // Not rounded.
  double aliveInteractionOffsetX() const { return -0.5 * aliveLeadingExtension(); }
  double expandedBodyWidth() const { return compactBodyWidth(); }
  double expandedWidth() const;
  double recordingHeight() const { return aliveHeight() + 34; }
  double processingHeight() const { return aliveHeight() + 30; }
  double resultHeight() const { return aliveHeight() + 28; }
  double expandedHeight() const { return aliveHeight() + 192; }
  double expandedPanelWidth() const;
};

inline const OverlayScreenProfile OverlayScreenProfile::fallback{
    .screenWidth = 1512,
    .notchWidth = 184,
    .notchHeight = 32,
    .menubarHeight = 32,
    .notchMidX = std::nullopt,
    .hasNotch = true,
};

}  // namespace brimlet
