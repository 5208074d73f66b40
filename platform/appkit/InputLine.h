#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "appkit/Event.h"

namespace platform {

// One line of the window server's input protocol (see docs/ARCHITECTURE.md, "Input from other
// processes"), without its line break:
//
//   move X Y          the pointer moves to (X, Y)
//   down X Y          the left button goes down at (X, Y)
//   up X Y            the left button comes up at (X, Y)
//   drag X Y          the pointer moves to (X, Y) with the left button down
//   click X Y         down, then up, at (X, Y)
//   scroll X Y DY [DX]
//                     a scroll of DY points up or down and DX points sideways (the precise
//                     deltas; DX 0 when left out) with the pointer at (X, Y)
//   key NAME          a key press: return, escape or delete
//   text TEXT         one key press per character of TEXT (UTF-8, the rest of the line)
//   carry file PATH   another application starts dragging the file at PATH (absolute), the link
//   carry url URL     URL (with a scheme) or the text TEXT (UTF-8), each the rest of the line,
//   carry text TEXT   from where the pointer is; `drag` lines carry it on
//   drop X Y          what is carried moves to (X, Y) and is dropped there
//
// Fields are separated by spaces or tabs; numbers are finite decimals. X and Y are in the window
// server's global space: points from the top-left corner of the main display, y growing down.
// The events carry the application framework's coordinates (origin at the bottom left of the
// main screen, y up); `mainScreenTop` is the top edge of the main screen in them.
struct InputLineError {
  std::string reason;
  bool operator==(const InputLineError&) const = default;
};
// What another application starts to drag, checked: an absolute path, a URL with a scheme, or
// UTF-8 text.
struct CarriedPayload {
  enum class Kind { file, url, text };
  Kind kind = Kind::text;
  std::string value;
  bool operator==(const CarriedPayload&) const = default;
};
// A drop of what is carried, at a point of the framework's space.
struct CarriedDrop {
  Point at;
  bool operator==(const CarriedDrop&) const = default;
};
using ParsedInputLine =
    std::variant<std::vector<Event>, InputLineError, CarriedPayload, CarriedDrop>;

// A blank line parses to no events.
ParsedInputLine parseInputLine(std::string_view line, double mainScreenTop);

}  // namespace platform
