/*
 * Computes placement from screen rectangles whose y axis points up, so `maxY` is a screen's top
 * edge.
 */
#include "views/ScreenPlacement.h"

#include <algorithm>

#include "appkit/WindowView.h"

namespace brimlet {

std::optional<platform::Screen> activeScreen(const std::vector<platform::Screen>& screens,
                                             platform::Point pointer) {
  // The first match wins if frames overlap; a pointer outside them all gives no screen.
  for (const auto& screen : screens)
    if (platform::mouseInRect(pointer, screen.frame)) return screen;
  return std::nullopt;
}

platform::Rect panelFrame(const platform::Screen& screen) {
  const auto& f = screen.frame;
  const platform::Size size{f.width() * 0.5, f.height() * 0.5};
  // A 1440 by 900 screen at the origin gives a 720 by 450 panel at (360, 450).
  return platform::Rect({f.midX() - size.width * 0.5, f.maxY() - size.height}, size);
}

OverlayScreenProfile screenProfile(const platform::Screen& screen) {
  const auto& f = screen.frame;
  const auto& left = screen.auxiliaryTopLeftArea;
  const auto& right = screen.auxiliaryTopRightArea;
  const double topInset = screen.safeAreaTopInset;
  const double menubarHeight = f.maxY() - screen.visibleFrame.maxY();

  double notchWidth = 0;
  double notchHeight = 0;
  bool realNotch = false;
  if (left && right) {
    // The gap is what the two side areas leave free: 1500 - 650 - 650 = 200. Overlapping areas
    // would give a negative width, which becomes 0 and leads to the emulated notch.
    const double gap = std::max(0.0, f.width() - left->width() - right->width());
    if (gap > 0 && topInset > 0) {
      notchWidth = gap;
      notchHeight = topInset;
      realNotch = true;
    }
  }
  if (!realNotch) {
    // A width of 1200 gives 216, raised to 240; 1500 gives 270; 1920 gives 345.6, cut to 300.
    notchWidth = std::clamp(0.18 * f.width(), 240.0, 300.0);
    notchHeight = std::max(menubarHeight, 24.0);
  }
  const platform::Rect notch(f.midX() - notchWidth * 0.5, f.maxY() - notchHeight, notchWidth,
                             notchHeight);
  return OverlayScreenProfile{
      .screenWidth = f.width(),
      .notchWidth = notch.width(),
      .notchHeight = notch.height(),
      .menubarHeight = menubarHeight,
      .notchMidX = notch.midX(),
      .hasNotch = left.has_value() && right.has_value() && topInset > 0,
  };
}

}  // namespace brimlet
