#pragma once

#include "appkit/WindowView.h"
#include "ui/HostingView.h"

namespace platform {

// The view layer's hosting view as a window's content view: it hosts a view tree of
// `platform/ui`, sized to the view's bounds and drawn at the window's backing scale, and hands
// it what the window sends. Its coordinates are flipped (origin top left, y down), as the view
// layer's are. The base hit test answers this view only where a view of the tree takes input;
// it accepts no first mouse and no first responder, as the platform's hosting view does.
// Key presses reach the tree while this view is its window's first responder: Return, Escape
// and Delete as keys, anything else as typed text. The view takes the tree's frame callback
// (`setOnFrame`): each evaluation and frame is the window's to redraw and to picture
// (appkit/WindowPictures.h). Main thread only.
class WindowHostingView : public WindowView {
 public:
  explicit WindowHostingView(ui::View root);

  ui::HostingView& hostingView() { return hosting_; }
  const ui::HostingView& hostingView() const { return hosting_; }

  bool isFlipped() const override { return true; }
  WindowView* hitTest(Point inWindow) override;

  void mouseDown(const Event& event) override;
  void mouseUp(const Event& event) override;
  void mouseDragged(const Event& event) override;
  void mouseMoved(const Event& event) override;
  void mouseExited() override;
  void scrollWheel(const Event& event) override;
  void keyDown(const Event& event) override;
  void draggingUpdated(Point inWindow, const std::vector<ui::ItemProvider>& items) override;
  void draggingExited() override;
  bool performDrop(Point inWindow, const std::vector<ui::ItemProvider>& items) override;

 protected:
  void frameDidChange() override;
  void backingPropertiesDidChange() override;

 private:
  Point inTree(const Event& event) const { return convertPointFromWindow(event.locationInWindow); }

  ui::HostingView hosting_;
};

}  // namespace platform
