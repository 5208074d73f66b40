#pragma once

#include <limits.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Where diagnostic lines go: one descriptor, written so that a reader who stops reading never
// stops the writer. Each line leaves in one write of at most kMaxLineBytes, which a pipe takes
// whole or not at all, so lines from several threads never interleave. A line that does not fit
// now is dropped and counted; the first line that gets through afterwards is preceded, in the
// same write, by one line under its own tag that says how many were dropped.
//
// A socket is written with a don't-wait flag on each call; any other descriptor that can fill
// up (a pipe) must be non-blocking itself (see giveNonBlockingDescription).
//
// Threading: any thread.
class DiagnosticSink {
 public:
  explicit DiagnosticSink(int fd);  // borrowed: the caller keeps it open and closes it

  // The process's standard error.
  static DiagnosticSink& standardError();

  // Writes tag + message + line feed, cut to kMaxLineBytes (less the report of dropped lines).
  void write(std::string_view tag, std::string_view message);

  static constexpr std::size_t kMaxLineBytes = PIPE_BUF;

 private:
  enum class Outcome { written, full, failed };
  Outcome writeOnce(std::string_view line);

  int fd_;
  bool isSocket_;
  std::atomic<std::size_t> dropped_{0};
  // A write stopped inside its line: the next one ends that line first.
  std::atomic<bool> torn_{false};
};

// A logger with a tag of its own, for example DiagnosticLog("[platform] "): each call writes the
// tag, the message and a line feed on the sink.
//
//   const DiagnosticLog log("[CalendarService] ");
//   log("calendar access denied");
class DiagnosticLog {
 public:
  explicit DiagnosticLog(std::string tag, DiagnosticSink& sink = DiagnosticSink::standardError())
      : tag_(std::move(tag)), sink_(sink) {}
  void operator()(std::string_view message) const { sink_.write(tag_, message); }

 private:
  std::string tag_;
  DiagnosticSink& sink_;
};

// Gives `fd`, when it is a pipe, an open file description of this process's own in
// non-blocking mode, so that writes to a full pipe fail at once instead of waiting. Other
// holders of the pipe (the parent that handed it over) keep their description as it was.
// Returns whether `fd` is now non-blocking or was never a pipe.
bool giveNonBlockingDescription(int fd);

}  // namespace platform
