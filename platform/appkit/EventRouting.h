#pragma once

#include "appkit/Event.h"
#include "appkit/Window.h"

namespace platform {

// Delivers `event` as the window server delivers what the input devices produce.
// - A pointer event moves the pointer and goes to the window under it (`windowForPointer`);
//   while a window holds the left button (from its mouse down to the mouse up), the drags and
//   the mouse up go to that window wherever the pointer is.
// - A key press goes to the key window while the application is active (the local monitors
//   see it also while it has none); while it is inactive, another application has it.
// An event for a window of this application first passes the local monitors; what they pass
// on reaches the window's `sendEvent`, located in the window's base coordinates. Any other
// event goes to another application, where the global monitors see it. The window the pointer
// leaves is told so (`Window::pointerLeft`). Returns the window that was sent the event.
// Main thread only.
Window* postEvent(Event event);

}  // namespace platform
