#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "process/FileDescriptor.h"

namespace platform {

// What a LineReader holds back (described there). Not nested in it, so that it can be the
// default argument of its constructor.
struct LineReaderLimits {
  std::size_t maxLineLength = std::numeric_limits<std::size_t>::max();
  std::size_t maxPendingBytes = std::numeric_limits<std::size_t>::max();
  std::function<void(std::size_t length)> onOverlongLine;  // on the main loop, like the handlers
};

// Reads a descriptor as a sequence of text lines on a thread of its own and hands them to the
// main loop one block per line, in order, so that lines are handled between other main-thread
// work and the main thread never blocks on the descriptor. A line ends at LF, CR or CR LF,
// none of which is part of it; an unterminated last line is handed over at the end of input.
//
// Limits keep a flooding writer from costing unbounded memory: a line longer than
// `maxLineLength` bytes is skipped whole (its bytes are not kept; the limits' `onOverlongLine`
// hears its length instead), and while lines of more than `maxPendingBytes` bytes wait for the main
// loop, the reader waits before it reads on, so the writer waits as on any full pipe.
//
// A line may be prepared on the reading thread first: `prepareLine` then takes it there and
// returns what the main loop runs in its place, so that the part of handling a line that needs
// no main-thread state (decoding it, say) costs the main loop nothing. The line counts as
// waiting from before it is prepared until its block has run.
//
// After `cancel()`, or once the reader is destroyed, no handler runs again: a line already on
// its way is dropped. A handler may cancel or destroy the reader.
//
// Threading: create, cancel and destroy on the main thread; the handlers run there, but for
// `prepareLine`, which runs on the reading thread.
class LineReader {
 public:
  struct Handlers {
    std::function<void(std::string line)> onLine;
    std::function<void()> onEnd;                            // the writer closed its end
    std::function<void(const std::string& error)> onError;  // reading failed; nothing follows
    // Instead of `onLine`, when set.
    std::function<std::function<void()>(std::string line)> prepareLine = nullptr;
  };
  using Limits = LineReaderLimits;

  LineReader(FileDescriptor input, Handlers handlers, Limits limits = Limits());
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  void cancel();

  // The reader waits for the main loop to handle the lines it has handed over.
  bool isWaitingForTheMainLoop() const { return waiting_.load(); }

 private:
  struct Delivery;
  void readLoop(int input, int wake);

  std::atomic<bool> waiting_{false};
  std::shared_ptr<Delivery> delivery_;
  FileDescriptor input_;
  FileDescriptor wake_;
  std::thread thread_;
};

}  // namespace platform
