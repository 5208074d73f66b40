#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "io/FileHandle.h"
#include "runloop/WeakFactory.h"

namespace platform {

// Delivers chosen signals to the main loop as ordinary work, the way a dispatch source for
// signals does: the handler runs on the main loop, in a turn of its own, once per signal that
// arrived. The signal handler itself only writes the signal's number into a pipe (which is
// async-signal-safe and never waits), and a file handle's reader thread reads it from there.
//
// While the source exists, the signals no longer take their default action. Destroying it puts
// back the dispositions it found. One source at a time per process.
//
// Threading: create and destroy on the main thread.
//
//   SignalSource termination({SIGTERM, SIGINT}, [](int) { terminate(); });
class SignalSource {
 public:
  using Handler = std::function<void(int signal)>;

  SignalSource(std::vector<int> signals, Handler handler);
  ~SignalSource();
  SignalSource(const SignalSource&) = delete;
  SignalSource& operator=(const SignalSource&) = delete;

 private:
  struct Installed;
  Handler handler_;
  std::unique_ptr<Installed> installed_;
  std::unique_ptr<FileHandle> reader_;
  WeakFactory<SignalSource> weakFactory_{this};
};

}  // namespace platform
