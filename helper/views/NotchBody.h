#pragma once

#include <string_view>

namespace brimlet {

// The name of the root view's notch body, the laid-out extent of the overlay's content: in the
// open phases the panel's clickable area grows to cover it.
inline constexpr std::string_view kNotchBodyName = "notchBody";

}  // namespace brimlet
