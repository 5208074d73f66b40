#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "process/FileDescriptor.h"

namespace platform {

// Reads a descriptor as a sequence of text lines on a thread of its own and hands them to the
// main loop one block per line, in order, so that lines are handled between other main-thread
// work and the main thread never blocks on the descriptor. A line ends at LF, CR or CR LF,
// none of which is part of it; an unterminated last line is handed over at the end of input.
//
// After `cancel()`, or once the reader is destroyed, no handler runs again: a line already on
// its way is dropped. A handler may cancel or destroy the reader.
//
// Threading: create, cancel and destroy on the main thread; the handlers run there.
class LineReader {
 public:
  struct Handlers {
    std::function<void(std::string line)> onLine;
    std::function<void()> onEnd;                            // the writer closed its end
    std::function<void(const std::string& error)> onError;  // reading failed; nothing follows
  };

  LineReader(FileDescriptor input, Handlers handlers);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  void cancel();

 private:
  struct Delivery;
  void readLoop(int input, int wake);

  std::shared_ptr<Delivery> delivery_;
  FileDescriptor input_;
  FileDescriptor wake_;
  std::thread thread_;
};

}  // namespace platform
