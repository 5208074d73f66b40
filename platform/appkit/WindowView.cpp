/*
 * Supplies the geometry, hit test and drag-type matching that window views share. Window
 * coordinates run y up; a flipped view runs y down from its frame's top edge, and the conversions
 * carry points and rectangles between the two. Frame changes reach subclasses through
 * frameDidChange().
 */
#include "appkit/WindowView.h"

#include <algorithm>

namespace platform {

bool mouseInRect(Point p, const Rect& r) {
  // Half open, so that adjoining rectangles never both hold a point: for 0 to 10 on both axes, x
  // takes 0 but not 10, and y takes 10 but not 0.
  return p.x >= r.minX() && p.x < r.maxX() && p.y > r.minY() && p.y <= r.maxY();
}

void WindowView::setFrame(Rect frame) {
  if (frame == frame_) return;
  frame_ = frame;
  frameDidChange();
}

Point WindowView::convertPointToWindow(Point inView) const {
  const double y = isFlipped() ? frame_.maxY() - inView.y : frame_.minY() + inView.y;
  return {frame_.minX() + inView.x, y};
}

Point WindowView::convertPointFromWindow(Point inWindow) const {
  const double y = isFlipped() ? frame_.maxY() - inWindow.y : inWindow.y - frame_.minY();
  return {inWindow.x - frame_.minX(), y};
}

Rect WindowView::convertRectToWindow(Rect inView) const {
  // A flipped view's rectangle hangs down from its origin, so its bottom edge is the far one.
  const Point corner =
      convertPointToWindow({inView.minX(), isFlipped() ? inView.maxY() : inView.minY()});
  return Rect(corner, Size{inView.width(), inView.height()});
}

Rect WindowView::convertRectFromWindow(Rect inWindow) const {
  // In a flipped view with a frame from 0 to 100, a window rectangle from y 70 to 90 has its top
  // at 90, which becomes the view's minY of 10.
  const Point corner =
      convertPointFromWindow({inWindow.minX(), isFlipped() ? inWindow.maxY() : inWindow.minY()});
  return Rect(corner, Size{inWindow.width(), inWindow.height()});
}

WindowView* WindowView::hitTest(Point inWindow) {
  return mouseInRect(inWindow, frame_) ? this : nullptr;
}

void WindowView::registerForDraggedTypes(const std::vector<std::string>& types) {
  for (const auto& type : types)
    if (!isRegisteredForDraggedType(type)) draggedTypes_.push_back(type);
}

bool WindowView::isRegisteredForDraggedType(std::string_view type) const {
  return std::find(draggedTypes_.begin(), draggedTypes_.end(), type) != draggedTypes_.end();
}

bool WindowView::acceptsDragOf(const std::vector<ui::ItemProvider>& items) const {
  // One match among all items is enough, and an empty list gives false.
  for (const auto& item : items)
    for (const auto& type : item.registeredTypes())
      for (const auto& registered : draggedTypes_)
        if (ui::typeConforms(type, registered)) return true;
  return false;
}

}  // namespace platform
