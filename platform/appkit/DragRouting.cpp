/*
 * Turns each step of a drag into calls on window content views, remembering between steps which
 * window holds the drag so that the old view hears of the exit before the new one is updated.
 */
#include "appkit/DragRouting.h"

#include "appkit/WindowList.h"

namespace platform {
namespace {

int dragWindow = 0;  // by number, so a window that is gone is not found

WindowView* viewOfWindowNumbered(int number) {
  Window* window = visibleWindowNumbered(number);
  return window ? window->contentView() : nullptr;
}

}  // namespace

bool postDrag(DragPhase phase, Point onScreen, const std::vector<ui::ItemProvider>& items) {
  Window* under = phase == DragPhase::exited ? nullptr : windowForPointer(onScreen);
  WindowView* view = under ? under->contentView() : nullptr;
  if (view && !view->acceptsDragOf(items)) {
    under = nullptr;
    view = nullptr;
  }
  const int number = under ? under->windowNumber() : 0;
  // An exited phase and a refusing view both give 0, so leaving is reported once and further
  // refused steps stay quiet.
  if (number != dragWindow) {
    if (WindowView* left = viewOfWindowNumbered(dragWindow)) left->draggingExited();
    dragWindow = number;
  }
  if (!view) return false;
  const Point inWindow = under->convertPointFromScreen(onScreen);
  if (phase == DragPhase::moved) {
    view->draggingUpdated(inWindow, items);
    return false;
  }
  // Cleared before the drop, so the next drag starts with no window to leave.
  dragWindow = 0;
  return view->performDrop(inWindow, items);
}

}  // namespace platform
