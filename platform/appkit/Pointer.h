#pragma once

#include "graphics/Geometry.h"

namespace platform {

// The global pointer location in screen coordinates (origin bottom left, y up), as the
// platform's mouse-location call reports it. The stand-in's pointer moves only when a test or
// an injected event moves it; it starts at the origin. Main thread only.
Point mouseLocation();
void setMouseLocation(Point location);

}  // namespace platform
