#pragma once

#include <vector>

#include "appkit/Window.h"

namespace platform {

// The application's windows as the window server orders and routes them. Main thread only.

// The visible windows, front to back: a higher level first, then the window ordered front
// most recently.
std::vector<Window*> orderedWindows();
Window* keyWindow();
Window* mainWindow();
// The visible window with `number`, if any: windows are remembered by number, so one that is
// gone is simply not found.
Window* visibleWindowNumbered(int number);

// The window a pointer event at `onScreen` goes to: the frontmost visible window whose frame
// holds the point and that does not ignore mouse events; none when the point lies over another
// application (frames hold the pointer by `mouseInRect`).
Window* windowForPointer(Point onScreen);

namespace detail {

// Bookkeeping for `Window`.
void windowCreated(Window& window);
void windowDestroyed(Window& window);
void windowOrderedFront(Window& window);
void windowOrderedOut(Window& window);
void setKeyWindow(Window* window);
void setMainWindow(Window* window);
// The displays changed: every window takes its screen's backing scale anew.
void displaysChanged();

}  // namespace detail
}  // namespace platform
