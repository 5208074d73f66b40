#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/Screens.h"
#include "graphics/Geometry.h"
#include "windowserver/PropertyValue.h"

namespace platform::windowserver {

// The window server shared by every process of the user: its list of windows, front to back,
// each described by a window-info dictionary, and the bounds of its displays. The windows are
// described by "windows.json" in the desktop-state folder, the displays by the screens
// description (desktop/Screens.h); both are read afresh on every query. Any thread.
//
//   { "windows": [ { "kCGWindowNumber": 42, "kCGWindowOwnerPID": 501,
//                    "kCGWindowOwnerName": "Notes", "kCGWindowName": "Groceries",
//                    "kCGWindowLayer": 0, "kCGWindowAlpha": 1,
//                    "kCGWindowBounds": {"X": 10, "Y": 40, "Width": 800, "Height": 600} },
//                  ... ] }
//
// Each entry is the dictionary the list hands out, as it stands: keys may be missing or carry
// any kind of value, and an entry may be null or no dictionary at all. "windows" null (or a
// missing file) models a list that comes back null (or empty). Two keys steer the queries
// as they do on the real server: an entry whose kCGWindowIsOnscreen is false is off screen,
// and one whose layer is at or below `kDesktopIconLayer` is a desktop element.

using WindowId = std::uint32_t;
using DisplayId = std::uint32_t;

// Window-list options; other bits are not modelled and are refused.
inline constexpr std::uint32_t kListOptionAll = 0;
inline constexpr std::uint32_t kListOptionOnScreenOnly = 1;
inline constexpr std::uint32_t kListOptionIncludingWindow = 8;
inline constexpr std::uint32_t kListExcludeDesktopElements = 16;
inline constexpr WindowId kNullWindowId = 0;

// Window-info keys.
inline constexpr std::string_view kCGWindowNumber = "kCGWindowNumber";
inline constexpr std::string_view kCGWindowOwnerPID = "kCGWindowOwnerPID";
inline constexpr std::string_view kCGWindowOwnerName = "kCGWindowOwnerName";
inline constexpr std::string_view kCGWindowName = "kCGWindowName";
inline constexpr std::string_view kCGWindowLayer = "kCGWindowLayer";
inline constexpr std::string_view kCGWindowAlpha = "kCGWindowAlpha";
inline constexpr std::string_view kCGWindowBounds = "kCGWindowBounds";
inline constexpr std::string_view kCGWindowIsOnscreen = "kCGWindowIsOnscreen";

// The desktop picture and the desktop's icons lie at or below this layer.
inline constexpr std::int32_t kDesktopIconLayer = std::numeric_limits<std::int32_t>::min() + 45;

using WindowInfoList = std::vector<PropertyValue>;

// The window-info dictionaries, front to back, that `options` select: on-screen windows only
// (1), leaving out desktop elements (16), or only the window numbered `relativeToWindow` (8);
// the options combine, and 0 lists every window. Nothing when the list comes back null.
// Throws std::invalid_argument for an option it does not model and std::runtime_error for a
// description of another shape.
std::optional<WindowInfoList> copyWindowInfo(std::uint32_t options, WindowId relativeToWindow);

// The bounds of a display in the window server's space (origin top-left of the main display,
// y down); the zero rectangle for a display that is not attached.
Rect displayBounds(DisplayId display);

DisplayId mainDisplayId();

// The same two over one reading of the screens (`currentScreenConfiguration()`), for a caller
// that asks about several displays and must see them as one description read once.
Rect displayBounds(DisplayId display, const ScreenConfiguration& screens);
DisplayId mainDisplayId(const ScreenConfiguration& screens);

// A bounds dictionary ("X", "Y", "Width", "Height", all numbers) as a rectangle; nothing when
// `dictionary` is no dictionary or lacks one of them.
std::optional<Rect> rectFromDictionary(const PropertyValue& dictionary);

}  // namespace platform::windowserver
