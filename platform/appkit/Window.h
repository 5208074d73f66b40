#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "appkit/Event.h"
#include "appkit/Screen.h"
#include "appkit/WindowView.h"
#include "graphics/Geometry.h"

namespace platform {

// Window levels, style masks and the other raw window settings, as the platform numbers them.
namespace windowlevel {
constexpr int normal = 0;
constexpr int mainMenu = 24;
}  // namespace windowlevel

namespace windowstyle {
constexpr std::uint64_t borderless = 0;
constexpr std::uint64_t titled = 1;
constexpr std::uint64_t resizable = 8;
constexpr std::uint64_t nonactivatingPanel = 1 << 7;
}  // namespace windowstyle

enum class SharingType { none = 0, readOnly = 1, readWrite = 2 };

// A window of this application, as the platform's window class behaves for the system: a frame
// in global screen coordinates (origin bottom left of the primary screen, y up), a level, its
// place in the window server's list, key and main status, a content view with a first
// responder, and the click-through flag. The window server (`postEvent`, appkit/EventRouting.h)
// sends it the pointer events over it and the key events while it is key; `sendEvent` passes
// them to the content view as the platform does. The rest of the configuration is recorded as
// given, so tests can read it.
//
// Defaults are the platform's, so a subclass's overrides are tested against a base that
// differs: a window can become key only with a title bar or a resize bar, can always become
// main, and keeps its top edge below the menu bar (`constrainFrameRect`).
//
// Main thread only.
class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Unique among the windows of the process, from 1.
  int windowNumber() const { return number_; }

  Rect frame() const { return frame_; }
  // Sets the frame as `constrainFrameRect` returns it for the frame's screen.
  void setFrame(Rect frame, bool display);
  // The screen the frame lies on most, else the main screen.
  std::optional<Screen> screen() const;
  // The screen's pixels per point; 1 where the screen describes no usable scale.
  double backingScaleFactor() const;
  // Takes the backing scale of the screen the window lies on now, telling the content view
  // when it changed; the window server calls it when the displays change.
  void updateBackingScale();

  bool isVisible() const { return visible_; }
  // Brings the window to the front of its level, as the platform does whether or not the
  // application is active.
  void orderFrontRegardless();
  // Removes the window from the screen; it stops being key and main.
  void orderOut();
  void makeKeyAndOrderFront();

  bool isKeyWindow() const;
  bool isMainWindow() const;
  // Granted only when `canBecomeKey()` (or `canBecomeMain()`) holds; the previous key (or
  // main) window of the application gives it up.
  void makeKeyWindow();
  void makeMainWindow();

  bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
  void setIgnoresMouseEvents(bool ignores);

  virtual bool canBecomeKey() const;
  virtual bool canBecomeMain() const { return true; }
  // The frame the window takes when `proposed` is asked for on `screen`: the platform moves
  // the window down so that its top edge lies below the menu bar (the top of the screen's
  // visible frame).
  virtual Rect constrainFrameRect(Rect proposed, const std::optional<Screen>& screen) const;

  // The content view fills the window: its frame is set to the window's size whenever the
  // window's frame changes.
  void setContentView(std::unique_ptr<WindowView> view);
  WindowView* contentView() const { return contentView_.get(); }
  // None while the window itself is first responder.
  WindowView* firstResponder() const { return firstResponder_; }
  // A view that does not accept first responder is refused (false); none makes the window
  // itself first responder.
  bool makeFirstResponder(WindowView* view);

  // Pointer events go to the content view under the pointer (a mouse down that makes the
  // window key reaches it only when it accepts first mouse, and makes it first responder when
  // it accepts that); drags and the mouse up follow the view that took the mouse down; key
  // presses go to the first responder.
  virtual void sendEvent(const Event& event);

  Point convertPointToScreen(Point inWindow) const;
  Point convertPointFromScreen(Point onScreen) const;
  Rect convertRectToScreen(Rect inWindow) const;
  Rect convertRectFromScreen(Rect onScreen) const;

  // Configuration as recorded.
  int level = windowlevel::normal;
  std::uint64_t styleMask = windowstyle::titled;
  std::uint64_t collectionBehavior = 0;
  SharingType sharingType = SharingType::readOnly;
  int animationBehavior = 0;
  std::optional<Color> backgroundColor;
  bool isOpaque = true;
  bool hasShadow = true;
  bool isMovable = true;
  bool isMovableByWindowBackground = false;
  bool hidesOnDeactivate = false;
  bool acceptsMouseMovedEvents = false;
  bool isExcludedFromWindowsMenu = false;
  bool isReleasedWhenClosed = true;
  bool titleVisible = true;
  bool titlebarAppearsTransparent = false;

  // Counts everything that changes what the window shows on screen: ordering, frame, scale.
  std::uint64_t appearanceChangeCount() const { return appearanceChanges_; }
  // The window stops receiving pointer events from the window server (it moved away from
  // under the pointer, began ignoring them, or left the screen).
  void pointerLeft();

 protected:
  // Whether a click on `view` makes the window key; a plain window always asks.
  virtual bool clickMakesKey(const WindowView& /*view*/) const { return true; }

 private:
  void mouseDown(const Event& event);
  void appearanceChanged();
  void layoutContentView();

  int number_;
  Rect frame_;
  bool visible_ = false;
  bool ignoresMouseEvents_ = false;
  std::uint64_t appearanceChanges_ = 0;
  double backingScale_ = 1;
  std::unique_ptr<WindowView> contentView_;
  WindowView* firstResponder_ = nullptr;
  // The view that took the last mouse down, until the mouse goes up.
  WindowView* mouseTarget_ = nullptr;
  bool pointerInside_ = false;
};

}  // namespace platform
