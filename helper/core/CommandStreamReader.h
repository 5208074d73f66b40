#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/IncomingCommand.h"

namespace brimlet {

// A complete line that did not decode, as it may be shown in a diagnostic (see boundedForLog).
struct UndecodableLine {
  std::string shown;
  bool operator==(const UndecodableLine&) const = default;
};

using CommandLineOutcome = std::variant<IncomingCommand, UndecodableLine>;

// Turns the bytes read from standard input into commands, one line at a time.
//
// Lines end at line feed bytes only, and are split as bytes before any text decoding (a line
// feed never occurs inside a multi-byte sequence), so a read that ends inside a character just
// leaves its first bytes waiting with the rest of the unfinished line, and a line that is not
// well-formed UTF-8 fails alone without touching its neighbours. Each complete line is trimmed
// of white space and line separators (so CR LF endings work); blank lines yield nothing.
//
// Threading: one reading thread at a time.
class CommandStreamReader {
 public:
  // Takes one read's bytes; returns the outcome of every line they complete, in order.
  std::vector<CommandLineOutcome> consume(std::string_view bytes);

  // What waits for its line feed.
  const std::string& pendingLine() const { return pending_; }

 private:
  std::string pending_;
};

}  // namespace brimlet
