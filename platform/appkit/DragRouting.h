#pragma once

#include <vector>

#include "graphics/Geometry.h"
#include "ui/ItemProvider.h"

namespace platform {

enum class DragPhase { moved, exited, dropped };

// Delivers a drag session's step as the window server does: the drag goes to the frontmost
// window under the pointer that takes pointer events (`windowForPointer`) when its content view
// registered one of the types the items carry; the view it leaves is told so. `exited` ends the
// session without a drop (the drag left every window, or was cancelled). Returns whether a
// drop was taken. Main thread only.
bool postDrag(DragPhase phase, Point onScreen, const std::vector<ui::ItemProvider>& items);

}  // namespace platform
