#pragma once

#include <optional>
#include <vector>

#include "appkit/Screen.h"
#include "core/OverlayScreenProfile.h"
#include "graphics/Geometry.h"

namespace brimlet {

// Which screen the overlay belongs on, where the panel sits on it, and the notch geometry the
// overlay's sizes derive from. Pure functions of the screens and the pointer.

// The first screen whose frame holds `pointer`, the top and left edges counting as inside
// (minX <= x < maxX, minY < y <= maxY), so a pointer pinned to a screen's top row picks it.
std::optional<platform::Screen> activeScreen(const std::vector<platform::Screen>& screens,
                                             platform::Point pointer);

// The panel's frame on `screen`: the middle half of its width and the top half of its height,
// flush with its top edge.
platform::Rect panelFrame(const platform::Screen& screen);

// A real notch where both auxiliary top areas leave a gap and there is a top safe-area inset;
// otherwise an emulated one, 18 % of the width within 240...300 and as high as the menu bar
// (at least 24).
OverlayScreenProfile screenProfile(const platform::Screen& screen);

}  // namespace brimlet
