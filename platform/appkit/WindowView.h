#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appkit/Event.h"
#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "ui/ItemProvider.h"

namespace platform {

class Window;

// The platform's mouse-in-rectangle rule in unflipped coordinates: a rectangle holds the pointer
// on its left and top edges, not on its right and bottom ones (minX <= x < maxX,
// minY < y <= maxY), so that the top row of a window or a screen belongs to it.
bool mouseInRect(Point p, const Rect& r);

// A view installed as a window's content view, as the platform's view class presents it to
// the window: a frame in the window's base coordinates, its own coordinates (flipped or not),
// hit-testing, the responder questions the window asks on a click, the pasteboard types it
// takes as a drag destination, and the events the window sends it. The base takes no input and
// ignores every event; subclasses say otherwise. Main thread only.
class WindowView {
 public:
  WindowView() = default;
  virtual ~WindowView() = default;
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;

  // The window whose content view this is, if any.
  Window* window() const { return window_; }

  // In the window's base coordinates (origin bottom left, y up).
  Rect frame() const { return frame_; }
  void setFrame(Rect frame);
  // The view's own coordinates: the origin at the bottom left, or at the top left (y down)
  // when the view is flipped.
  Rect bounds() const { return Rect(0, 0, frame_.width(), frame_.height()); }
  virtual bool isFlipped() const { return false; }

  Point convertPointToWindow(Point inView) const;
  Point convertPointFromWindow(Point inWindow) const;
  Rect convertRectToWindow(Rect inView) const;
  Rect convertRectFromWindow(Rect inWindow) const;

  // The view that takes a click at `inWindow`: the base answers itself anywhere in its frame
  // (`mouseInRect`) and none elsewhere.
  virtual WindowView* hitTest(Point inWindow);
  // Whether a click that reaches an inactive window is also delivered, not only used to bring
  // the window forward.
  virtual bool acceptsFirstMouse(const Event& /*event*/) const { return false; }
  virtual bool acceptsFirstResponder() const { return false; }
  // Whether a click in the view makes a panel key when the panel becomes key only if needed.
  virtual bool needsPanelToBecomeKey() const { return false; }

  // Adds pasteboard types (such as "public.file-url") the view takes in drags, keeping the
  // order of first registration.
  void registerForDraggedTypes(const std::vector<std::string>& types);
  const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }
  bool isRegisteredForDraggedType(std::string_view type) const;

  // Layer backing, as recorded.
  bool wantsLayer = false;
  std::optional<Color> layerBackgroundColor;

  // What the window sends. Locations are the event's `locationInWindow`.
  virtual void mouseDown(const Event& /*event*/) {}
  virtual void mouseUp(const Event& /*event*/) {}
  virtual void mouseDragged(const Event& /*event*/) {}
  virtual void mouseMoved(const Event& /*event*/) {}
  // The pointer left the view, or its window stopped receiving pointer events.
  virtual void mouseExited() {}
  virtual void scrollWheel(const Event& /*event*/) {}
  virtual void keyDown(const Event& /*event*/) {}
  // A drag that carries a registered type, at `inWindow`: it moves over the view, leaves it, or
  // is dropped (whether the view took it).
  virtual void draggingUpdated(Point /*inWindow*/, const std::vector<ui::ItemProvider>& /*items*/) {
  }
  virtual void draggingExited() {}
  virtual bool performDrop(Point /*inWindow*/, const std::vector<ui::ItemProvider>& /*items*/) {
    return false;
  }
  // Whether one of the items carries a type the view registered (or a refinement of one).
  bool acceptsDragOf(const std::vector<ui::ItemProvider>& items) const;

 protected:
  // The frame or the window's screen (its backing scale) changed.
  virtual void frameDidChange() {}
  virtual void backingPropertiesDidChange() {}

 private:
  friend class Window;
  Window* window_ = nullptr;
  Rect frame_;
  std::vector<std::string> draggedTypes_;
};

}  // namespace platform
