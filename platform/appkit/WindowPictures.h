#pragma once

namespace platform {

class Window;

// Pictures of what the application's windows show, for people and tools outside the process.
// While the stand-in setting PLATFORM_WINDOW_PICTURES_DIR names a folder, the window server
// writes a picture of a visible window whose content view hosts a view tree
// (`WindowHostingView`) each time the window settles after a change: once no animation runs
// but ones that repeat forever (such as a pulse), or, while something keeps animating, half a
// second after the change. A change is anything that asks the tree to evaluate (its model, a
// view's state, input, its root or bounds) or that moves, resizes or shows the window; a
// timeline's ticks and animation frames are none.
//
// A picture is two files numbered in order after the highest number already in the folder:
// NNNN.png, the window's content at its screen's backing scale, and NNNN.txt beside it, the
// tree's dump. A picture that would be the same as the window's previous one is not written,
// nor anything while the setting is absent or empty. Main thread only.

namespace detail {

// What the window and its hosting view report.
void windowContentChanged(Window& window);
void windowGone(int windowNumber);

}  // namespace detail
}  // namespace platform
