/*
 * Connects a window's content view to the hosted view tree in `hosting_`. Pointer, scroll and drop
 * positions are converted from window to tree coordinates on the way in, and key codes become the
 * tree's own keys or typed text. In the other direction, each frame the tree reports marks the
 * window's content as changed.
 */
#include "appkit/WindowHostingView.h"

#include "appkit/Window.h"
#include "appkit/WindowPictures.h"

namespace platform {

// The tree starts at zero size and gets its bounds from `frameDidChange`. The callback checks the
// window because the view may not be in one yet.
WindowHostingView::WindowHostingView(ui::View root) : hosting_(std::move(root), Size{0, 0}) {
  hosting_.setOnFrame([this] {
    if (Window* w = window()) detail::windowContentChanged(*w);
  });
}

WindowView* WindowHostingView::hitTest(Point inWindow) {
  if (!mouseInRect(inWindow, frame())) return nullptr;
  // The tree decides whether the point is hit, but the answer is this view, which receives the
  // events for the whole tree.
  return hosting_.hitTest(convertPointFromWindow(inWindow)) ? this : nullptr;
}

void WindowHostingView::mouseDown(const Event& event) {
  hosting_.pointerDown(inTree(event));
}

void WindowHostingView::mouseUp(const Event& event) {
  hosting_.pointerUp(inTree(event));
}

void WindowHostingView::mouseDragged(const Event& event) {
  hosting_.pointerMoved(inTree(event));
}

void WindowHostingView::mouseMoved(const Event& event) {
  hosting_.pointerMoved(inTree(event));
}

void WindowHostingView::mouseExited() {
  hosting_.pointerExited();
}

void WindowHostingView::scrollWheel(const Event& event) {
  hosting_.scroll(inTree(event), event.scrollingDeltaX, event.scrollingDeltaY);
}

void WindowHostingView::keyDown(const Event& event) {
  // The key code is tested first, so return, escape and delete never arrive as text, whatever
  // characters they carry.
  switch (event.keyCode) {
    case keycode::returnKey:
      hosting_.pressKey(ui::Key::returnKey);
      return;
    case keycode::escape:
      hosting_.pressKey(ui::Key::escape);
      return;
    case keycode::deleteBackward:
      hosting_.pressKey(ui::Key::backspace);
      return;
    default:
      if (!event.characters.empty()) hosting_.typeText(event.characters);
  }
}

void WindowHostingView::draggingUpdated(Point inWindow,
                                        const std::vector<ui::ItemProvider>& items) {
  hosting_.dragMoved(convertPointFromWindow(inWindow), items);
}

void WindowHostingView::draggingExited() {
  hosting_.dragExited();
}

bool WindowHostingView::performDrop(Point inWindow, const std::vector<ui::ItemProvider>& items) {
  return hosting_.drop(convertPointFromWindow(inWindow), items);
}

void WindowHostingView::frameDidChange() {
  hosting_.setBounds(Size{frame().width(), frame().height()});
}

void WindowHostingView::backingPropertiesDidChange() {
  // Without a window there is no scale to read; `setContentView` attaches the view before it calls
  // this.
  if (const Window* w = window()) hosting_.setBackingScale(w->backingScaleFactor());
}

}  // namespace platform
