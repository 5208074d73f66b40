/*
 * Derives overlay widths and heights from the screen's geometry, each size building on the compact
 * body width or the bar height. Inputs are clamped before rounding, so odd screen values still
 * give bounded whole-point sizes.
 */
#include "core/OverlayScreenProfile.h"

#include <algorithm>

#include "core/OverlayRounding.h"

namespace brimlet {

double OverlayScreenProfile::compactBodyWidth() const {
  if (hasNotch) return overlayRound(overlayClamp(notchWidth, 140, 220));
  // Without a notch the body follows the screen, never below 200.
  const double scaled = screenWidth * 0.14;
  // A 1512-point screen gives 211.68, finally 212; a 1280-point one gives 179.2, so 200 is used.
  const double base = scaled >= 200 ? scaled : 200;
  return overlayRound(overlayClamp(base, 140, 220));
}

double OverlayScreenProfile::compactWidth() const {
  return overlayRound(compactBodyWidth() + 12);
}

double OverlayScreenProfile::aliveHeight() const {
  return overlayRound(overlayClamp(hasNotch ? notchHeight : menubarHeight, 24, 38));
}

double OverlayScreenProfile::aliveEyePodWidth() const {
  return overlayRound(overlayClamp(compactBodyWidth() * 0.22, 34, 42));
}

double OverlayScreenProfile::aliveEyePodOverlap() const {
  return overlayRound(overlayClamp(aliveEyePodWidth() * 0.22, 7, 10));
}

double OverlayScreenProfile::aliveVisualWidth() const {
  return overlayRound(aliveLeadingExtension() + compactWidth());
}

// Counts the extension on both sides. The fallback profile has pod 40, overlap 9 and compact width
// 196, giving 2 * 31 + 196 = 258.
double OverlayScreenProfile::aliveLayoutWidth() const {
  return overlayRound(2 * aliveLeadingExtension() + compactWidth());
}

double OverlayScreenProfile::expandedWidth() const {
  return overlayRound(expandedBodyWidth() + 24);
}

// The body is at most 220, so the sum reaches at most 284 and 300 wins.
double OverlayScreenProfile::expandedPanelWidth() const {
  return std::max(300.0, expandedWidth() + 40);
}

}  // namespace brimlet
