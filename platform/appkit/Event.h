#pragma once

#include <cstdint>
#include <string>

#include "graphics/Geometry.h"

namespace platform {

// The event types the system watches, with the platform's raw values.
enum class EventType : unsigned {
  leftMouseDown = 1,
  leftMouseUp = 2,
  mouseMoved = 5,
  leftMouseDragged = 6,
  keyDown = 10,
  scrollWheel = 22,
};

// A set of event types in the platform's raw mask bits: the bit of a type is 1 << its raw value,
// so left down, up, moved and dragged together are 0x66 and scroll wheel alone is 0x400000.
using EventMask = std::uint64_t;

constexpr EventMask eventMaskFor(EventType type) {
  return EventMask{1} << static_cast<unsigned>(type);
}

inline constexpr EventMask kEventMaskLeftMouseDown = eventMaskFor(EventType::leftMouseDown);
inline constexpr EventMask kEventMaskLeftMouseUp = eventMaskFor(EventType::leftMouseUp);
inline constexpr EventMask kEventMaskMouseMoved = eventMaskFor(EventType::mouseMoved);
inline constexpr EventMask kEventMaskLeftMouseDragged = eventMaskFor(EventType::leftMouseDragged);
inline constexpr EventMask kEventMaskKeyDown = eventMaskFor(EventType::keyDown);
inline constexpr EventMask kEventMaskScrollWheel = eventMaskFor(EventType::scrollWheel);

// The platform's virtual key codes of the keys the stand-in models by name.
namespace keycode {
inline constexpr std::uint16_t returnKey = 36;
inline constexpr std::uint16_t deleteBackward = 51;
inline constexpr std::uint16_t escape = 53;
// A key press that stands for typed text rather than a named key.
inline constexpr std::uint16_t none = 0xFFFF;
}  // namespace keycode

// One input event as a monitor or a window receives it. A value; any thread.
struct Event {
  Event() = default;
  Event(EventType eventType, Point location, double deltaY = 0)
      : type(eventType), locationInScreen(location), scrollingDeltaY(deltaY) {}

  EventType type = EventType::mouseMoved;
  // Where the pointer was, in global screen coordinates (origin bottom left, y up).
  Point locationInScreen;
  // Scroll-wheel events: the precise vertical and horizontal scrolling deltas, in points.
  double scrollingDeltaY = 0;
  double scrollingDeltaX = 0;
  // In the base coordinates of the window the event is sent to (origin at the window's bottom
  // left, y up); for an event that is sent to no window, its screen location.
  Point locationInWindow;
  // Key presses: the key's virtual key code, and the characters it types (UTF-8).
  std::uint16_t keyCode = keycode::none;
  std::string characters;

  bool operator==(const Event&) const = default;
};

}  // namespace platform
