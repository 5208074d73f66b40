/*
 * Keeps a window's frame, visibility and backing scale, and hands its events to the content view.
 * A new frame is constrained, laid out and checked for a scale change before it is reported
 * through `appearanceChanged`. An accepted mouse down sets `mouseTarget_`, which receives the
 * drags until the mouse up clears it. Key and main status are not stored here but asked of the
 * application-wide state each time.
 */
#include "appkit/Window.h"

#include <cmath>
#include <utility>

#include "appkit/Application.h"
#include "appkit/WindowList.h"
#include "appkit/WindowPictures.h"

namespace platform {
namespace {

int nextWindowNumber = 1;

double overlapArea(const Rect& a, const Rect& b) {
  const Rect overlap = a.intersection(b);
  return overlap.width() * overlap.height();
}

// The largest overlap wins, and the first screen wins a tie. A frame 800 by 600 with 300 points of
// its width on one screen and 500 on the next scores 180000 against 300000, so the second is
// chosen. Without a positive overlap the main screen is used.
std::optional<Screen> screenFor(const Rect& frame) {
  std::optional<Screen> best;
  double bestArea = 0;
  for (const auto& screen : screens()) {
    const double area = overlapArea(frame, screen.frame);
    if (area > bestArea) {
      best = screen;
      bestArea = area;
    }
  }
  return best ? best : mainScreen();
}

}  // namespace

Window::Window() : number_(nextWindowNumber++) {
  detail::windowCreated(*this);
}

Window::~Window() {
  detail::windowGone(number_);
  detail::windowDestroyed(*this);
}

void Window::setFrame(Rect frame, bool /*display*/) {
  const Rect constrained = constrainFrameRect(frame, screenFor(frame));
  // The constrained frame is compared, so a request that is pushed back to the present frame
  // changes and reports nothing.
  if (constrained == frame_) return;
  frame_ = constrained;
  layoutContentView();
  // Must follow the assignment to `frame_`, from which the screen is found. A move to a screen of
  // another scale is counted twice, once here and once below.
  updateBackingScale();
  appearanceChanged();
}

void Window::updateBackingScale() {
  const double scale = backingScaleFactor();
  if (scale == backingScale_) return;
  backingScale_ = scale;
  if (contentView_) contentView_->backingPropertiesDidChange();
  appearanceChanged();
}

std::optional<Screen> Window::screen() const {
  return screenFor(frame_);
}

double Window::backingScaleFactor() const {
  const auto s = screen();
  // A missing screen or a scale that is NaN, infinite, zero or negative gives 1, so callers can
  // multiply or divide by the result.
  if (!s || !std::isfinite(s->backingScale) || s->backingScale <= 0) return 1;
  return s->backingScale;
}

void Window::orderFrontRegardless() {
  visible_ = true;
  detail::windowOrderedFront(*this);
  appearanceChanged();
}

void Window::orderOut() {
  // Status, hover and the mouse target are given up even if the window is already hidden; only the
  // reporting below depends on visibility.
  if (isKeyWindow()) detail::setKeyWindow(nullptr);
  if (isMainWindow()) detail::setMainWindow(nullptr);
  pointerLeft();
  mouseTarget_ = nullptr;
  if (!visible_) return;
  visible_ = false;
  detail::windowOrderedOut(*this);
  appearanceChanged();
}

void Window::makeKeyAndOrderFront() {
  orderFrontRegardless();
  makeKeyWindow();
}

bool Window::isKeyWindow() const {
  return keyWindow() == this;
}

bool Window::isMainWindow() const {
  return mainWindow() == this;
}

void Window::makeKeyWindow() {
  if (canBecomeKey()) detail::setKeyWindow(this);
}

void Window::makeMainWindow() {
  if (canBecomeMain()) detail::setMainWindow(this);
}

void Window::setIgnoresMouseEvents(bool ignores) {
  ignoresMouseEvents_ = ignores;
  // Ends the hover at once; a view that already took a mouse down keeps its drags and mouse up.
  if (ignores) pointerLeft();
}

bool Window::canBecomeKey() const {
  // Either bit is enough: the two make the mask 9, so a style of 129 (titled, nonactivating)
  // passes and 128 or 0 does not.
  return (styleMask & (windowstyle::titled | windowstyle::resizable)) != 0;
}

Rect Window::constrainFrameRect(Rect proposed, const std::optional<Screen>& screen) const {
  if (!screen) return proposed;
  // Only the position changes, never the size. With a visible top of 875, a frame at y 500 and 400
  // high reaches 900, so it moves down 25 to y 475.
  const double excess = proposed.maxY() - screen->visibleFrame.maxY();
  return excess > 0 ? proposed.offsetBy(0, -excess) : proposed;
}

void Window::setContentView(std::unique_ptr<WindowView> view) {
  // Every pointer to the old view is cleared before the assignment below destroys it. The old view
  // gets no `mouseExited`.
  if (contentView_) contentView_->window_ = nullptr;
  firstResponder_ = nullptr;
  mouseTarget_ = nullptr;
  pointerInside_ = false;
  contentView_ = std::move(view);
  if (!contentView_) return;
  // Set before the calls below, because a view may look up its window to learn the scale.
  contentView_->window_ = this;
  layoutContentView();
  // The view draws at the scale of the window's screen from its first frame on.
  backingScale_ = backingScaleFactor();
  contentView_->backingPropertiesDidChange();
}

bool Window::makeFirstResponder(WindowView* view) {
  // The content view is the only view that can be first responder; null passes and leaves key
  // presses without a receiver.
  if (view && (view != contentView_.get() || !view->acceptsFirstResponder())) return false;
  firstResponder_ = view;
  return true;
}

void Window::sendEvent(const Event& event) {
  if (!contentView_) return;
  switch (event.type) {
    case EventType::leftMouseDown:
      mouseDown(event);
      return;
    case EventType::leftMouseUp:
      // The target is cleared before the call, so a handler that replaces the content view leaves
      // nothing stale behind.
      if (auto* target = std::exchange(mouseTarget_, nullptr)) target->mouseUp(event);
      return;
    case EventType::leftMouseDragged:
      if (mouseTarget_) mouseTarget_->mouseDragged(event);
      return;
    case EventType::mouseMoved: {
      const bool inside = mouseInRect(event.locationInWindow, contentView_->frame());
      if (!inside) {
        pointerLeft();
      } else if (acceptsMouseMovedEvents) {
        pointerInside_ = true;
        contentView_->mouseMoved(event);
      }
      return;
    }
    case EventType::scrollWheel:
      if (auto* view = contentView_->hitTest(event.locationInWindow)) view->scrollWheel(event);
      return;
    case EventType::keyDown:
      if (firstResponder_) firstResponder_->keyDown(event);
      return;
  }
}

void Window::mouseDown(const Event& event) {
  WindowView* view = contentView_->hitTest(event.locationInWindow);
  if (!view) return;
  auto& app = Application::shared();
  // Taken before the click can change either status, since it decides below whether this is a
  // first click.
  const bool wasKeyAndActive = isKeyWindow() && app.isActive();
  if (!isKeyWindow() && canBecomeKey() && clickMakesKey(*view)) {
    makeKeyWindow();
    // Taking key status by a click brings the application forward, unless the panel is one
    // that works without activating it.
    if ((styleMask & windowstyle::nonactivatingPanel) == 0 && !app.isActive()) app.activate(false);
  }
  // A refused first click sets no target, so its drags and mouse up are dropped too.
  if (!wasKeyAndActive && !view->acceptsFirstMouse(event)) return;
  mouseTarget_ = view;
  if (view->acceptsFirstResponder()) makeFirstResponder(view);
  view->mouseDown(event);
}

void Window::pointerLeft() {
  // The flag is cleared first, so the view hears one exit for each stay of the pointer, however
  // often this is called.
  if (!std::exchange(pointerInside_, false) || !contentView_) return;
  contentView_->mouseExited();
}

// Only the origin is added, as both spaces have y up: (10, 20) in a window at (100, 200) is (110,
// 220) on screen.
Point Window::convertPointToScreen(Point inWindow) const {
  return {frame_.minX() + inWindow.x, frame_.minY() + inWindow.y};
}

Point Window::convertPointFromScreen(Point onScreen) const {
  return {onScreen.x - frame_.minX(), onScreen.y - frame_.minY()};
}

Rect Window::convertRectToScreen(Rect inWindow) const {
  return Rect(convertPointToScreen({inWindow.minX(), inWindow.minY()}),
              Size{inWindow.width(), inWindow.height()});
}

Rect Window::convertRectFromScreen(Rect onScreen) const {
  return Rect(convertPointFromScreen({onScreen.minX(), onScreen.minY()}),
              Size{onScreen.width(), onScreen.height()});
}

void Window::appearanceChanged() {
  ++appearanceChanges_;
  detail::windowContentChanged(*this);
}

void Window::layoutContentView() {
  if (contentView_) contentView_->setFrame(Rect(0, 0, frame_.width(), frame_.height()));
}

}  // namespace platform
