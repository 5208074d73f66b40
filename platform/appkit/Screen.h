#pragma once

#include <optional>
#include <vector>

#include "desktop/Screens.h"

namespace platform {

using Screen = ScreenDescription;

// The attached screens in the platform's order (the first carries the menu bar), read from the
// desktop state each time. A description that cannot be read counts as no screens, and the
// stand-in says so on standard error. Main thread only.
std::vector<Screen> screens();
// The screen of the main display, else the first screen.
std::optional<Screen> mainScreen();

// Posted by the application when displays are added, removed, rearranged or resized.
inline constexpr const char* screenParametersDidChangeNotification =
    "NSApplicationDidChangeScreenParametersNotification";

}  // namespace platform
