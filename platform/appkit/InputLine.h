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
//   scroll X Y DY     a vertical scroll of DY points (the precise delta) with the pointer at (X, Y)
//   key NAME          a key press: return, escape or delete
//   text TEXT         one key press per character of TEXT (UTF-8, the rest of the line)
//
// Fields are separated by spaces or tabs; numbers are finite decimals. X and Y are in the window
// server's global space: points from the top-left corner of the main display, y growing down.
// The events carry the application framework's coordinates (origin at the bottom left of the
// main screen, y up); `mainScreenTop` is the top edge of the main screen in them.
struct InputLineError {
  std::string reason;
};
using ParsedInputLine = std::variant<std::vector<Event>, InputLineError>;

// A blank line parses to no events.
ParsedInputLine parseInputLine(std::string_view line, double mainScreenTop);

}  // namespace platform
