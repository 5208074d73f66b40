#pragma once

#include <cstdint>

#include "graphics/Geometry.h"

namespace platform {

// Window levels, collection behaviours and the other raw window settings, as the platform
// numbers them.
namespace windowlevel {
constexpr int normal = 0;
constexpr int mainMenu = 24;
}  // namespace windowlevel

enum class SharingType { none = 0, readOnly = 1, readWrite = 2 };

// A borderless floating panel. It has a frame in global screen coordinates (origin bottom
// left, y up), a visibility, a key state and the click-through flag; the rest of its
// configuration is recorded as given so tests can read it. Subclasses override `canBecomeKey`,
// `canBecomeMain` and `constrainFrameRect`. Main thread only.
class Panel {
 public:
  Panel() = default;
  virtual ~Panel() = default;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  Rect frame() const { return frame_; }
  void setFrame(Rect frame, bool display);
  int displayCount() const { return displays_; }

  bool isVisible() const { return visible_; }
  void orderFrontRegardless() { visible_ = true; }
  void orderOut() {
    visible_ = false;
    key_ = false;
  }

  bool isKeyWindow() const { return key_; }
  // Granted only when `canBecomeKey()` holds, as on the platform.
  void makeKeyWindow();
  void makeKeyAndOrderFront();

  bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
  void setIgnoresMouseEvents(bool ignores) { ignoresMouseEvents_ = ignores; }

  virtual bool canBecomeKey() const { return true; }
  virtual bool canBecomeMain() const { return true; }
  // The platform keeps windows below the menu bar unless a subclass says otherwise.
  virtual Rect constrainFrameRect(Rect proposed) const { return proposed; }

  Point convertPointToScreen(Point inWindow) const {
    return {frame_.origin.x + inWindow.x, frame_.origin.y + inWindow.y};
  }
  Point convertPointFromScreen(Point onScreen) const {
    return {onScreen.x - frame_.origin.x, onScreen.y - frame_.origin.y};
  }
  Rect convertRectToScreen(Rect inWindow) const {
    return Rect(convertPointToScreen(inWindow.origin), inWindow.size);
  }

  // Configuration as recorded.
  int level = windowlevel::normal;
  std::uint64_t styleMask = 0;
  std::uint64_t collectionBehavior = 0;
  SharingType sharingType = SharingType::readOnly;
  int animationBehavior = 0;
  bool isFloatingPanel = false;
  bool isOpaque = true;
  bool hasShadow = true;
  bool isMovable = true;
  bool isMovableByWindowBackground = false;
  bool hidesOnDeactivate = true;
  bool acceptsMouseMovedEvents = false;
  bool becomesKeyOnlyIfNeeded = false;
  bool isExcludedFromWindowsMenu = false;
  bool isReleasedWhenClosed = true;
  bool titleVisible = true;
  bool titlebarAppearsTransparent = false;
  bool worksWhenModal = false;

 private:
  Rect frame_;
  bool visible_ = false;
  bool key_ = false;
  bool ignoresMouseEvents_ = false;
  int displays_ = 0;
};

}  // namespace platform
