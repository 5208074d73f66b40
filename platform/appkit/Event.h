#pragma once

#include <cstdint>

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

// One input event as a monitor receives it. A value; any thread.
struct Event {
  EventType type = EventType::mouseMoved;
  // Where the pointer was, in global screen coordinates (origin bottom left, y up).
  Point locationInScreen;
  // Scroll-wheel events: the precise vertical scrolling delta, in points.
  double scrollingDeltaY = 0;

  bool operator==(const Event&) const = default;
};

}  // namespace platform
