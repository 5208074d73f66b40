#pragma once

#include <cstddef>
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

// A line longer than the reader's limit: skipped to its line feed without being kept.
struct OverlongLine {
  std::size_t limit = 0;
  bool operator==(const OverlongLine&) const = default;
};

using CommandLineOutcome = std::variant<IncomingCommand, UndecodableLine, OverlongLine>;

// Turns the bytes read from standard input into commands, one line at a time.
//
// Lines end at line feed bytes only, and are split as bytes before any text decoding (a line
// feed never occurs inside a multi-byte sequence), so a read that ends inside a character just
// leaves its first bytes waiting with the rest of the unfinished line, and a line that is not
// well-formed UTF-8 fails alone without touching its neighbours. Each complete line is trimmed
// of white space and line separators (so CR LF endings work); blank lines yield nothing.
//
// A line longer than `maxLineBytes` costs no more memory than that: as soon as it is known to be
// too long it is reported once (as OverlongLine) and its bytes are dropped up to its line feed;
// the lines after it are read as usual. The memory of a long line is given back once it ends.
//
// Threading: one reading thread at a time.
class CommandStreamReader {
 public:
  explicit CommandStreamReader(std::size_t maxLineBytes = kMaxLineBytes)
      : maxLineBytes_(maxLineBytes) {}

  // Takes one read's bytes; returns the outcome of every line they complete, in order, and an
  // OverlongLine as soon as the unfinished line passes the limit.
  std::vector<CommandLineOutcome> consume(std::string_view bytes);

  // What waits for its line feed.
  const std::string& pendingLine() const { return pending_; }

  // Room for a task list of some hundred thousand tasks.
  static constexpr std::size_t kMaxLineBytes = 16 << 20;

 private:
  void emptyPendingLine();

  std::size_t maxLineBytes_;
  std::string pending_;
  bool skippingLine_ = false;  // the unfinished line is over-long
};

}  // namespace brimlet
