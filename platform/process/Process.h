#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "process/FileDescriptor.h"

namespace platform {

// Where one of a child's standard streams goes.
enum class ChildStream {
  inherited,   // the parent's own descriptor
  nullDevice,  // /dev/null
  pipe,        // a new pipe; the parent's end is handed out after `run()` (standard output only)
};

enum class TerminationReason { exit, uncaughtSignal };

// A child process, started with posix_spawn.
//
// Configure it, then `run()` it once. The child gets the parent's environment, default signal
// dispositions and an empty signal mask, and inherits no descriptor besides its three standard
// streams (every descriptor this layer makes is close-on-exec). Every child is reaped: a thread
// of the process object waits for it and, once it has ended, calls the termination handler on
// that thread. The object stays alive until then, whoever else lets go of it.
//
//   auto child = Process::create("/usr/bin/perl", {script, "stream"});
//   child->setStandardOutput(ChildStream::pipe);
//   child->setTerminationHandler([poster = RunLoop::main().poster()](Process& p) {
//     poster.post([status = p.terminationStatus()] { ... });  // back on the main thread
//   });
//   if (auto error = child->run()) log(*error);
//
// A child may lead a process group of its own, which the processes it starts join unless they
// leave it; `terminate` and `kill` then signal the whole group, and once either has been asked
// for, whatever is left of the group is killed when the child itself ends, so that nothing it
// started outlives it holding our streams. The group is signalled only while the child is not
// reaped yet, so its number cannot have been reused.
//
// Threading: configure, run and take the output on one thread; `isRunning`, `terminate`,
// `kill`, `waitUntilExit`, `processIdentifier`, `terminationStatus` and `terminationReason`
// from any thread. The termination handler runs on the reaping thread.
class Process : public std::enable_shared_from_this<Process> {
 public:
  using TerminationHandler = std::function<void(Process&)>;

  static std::shared_ptr<Process> create(std::filesystem::path executable,
                                         std::vector<std::string> arguments);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  void setStandardInput(ChildStream stream);
  // The child reads `file` as its standard input, from the file's current offset.
  void setStandardInput(FileDescriptor file);
  void setStandardOutput(ChildStream stream);
  void setStandardError(ChildStream stream);
  void setTerminationHandler(TerminationHandler handler);
  // The child leads a new process group (see above).
  void setLeadsProcessGroup();

  // Launches the child: none on success, otherwise why it could not start (then nothing runs
  // and the termination handler is never called).
  [[nodiscard]] std::optional<std::string> run();

  // The parent's end of the standard output pipe, once, after a successful `run()`.
  FileDescriptor takeStandardOutput();

  pid_t processIdentifier() const;
  bool isRunning() const;
  // Asks the child (and its group) to end (SIGTERM) and returns at once; does nothing once it
  // has ended.
  void terminate();
  // Ends the child (and its group) with SIGKILL; does nothing once it has ended.
  void kill();
  // Blocks until the child has ended and been reaped, at most `limit`; whether it has.
  bool waitUntilExit(std::chrono::milliseconds limit) const;
  // The exit status, or the number of the signal that ended the child; 0 while it runs.
  int terminationStatus() const;
  TerminationReason terminationReason() const;

 private:
  Process(std::filesystem::path executable, std::vector<std::string> arguments);
  std::optional<std::string> spawn();
  void reap();
  void signal(int number);

  const std::filesystem::path executable_;
  const std::vector<std::string> arguments_;
  ChildStream stdin_ = ChildStream::inherited;
  ChildStream stdout_ = ChildStream::inherited;
  ChildStream stderr_ = ChildStream::inherited;
  TerminationHandler onTermination_;
  bool launched_ = false;
  bool leadsGroup_ = false;
  FileDescriptor inputFile_;
  FileDescriptor outputReadEnd_;

  mutable std::mutex mutex_;
  mutable std::condition_variable ended_;
  pid_t pid_ = 0;
  bool running_ = false;
  bool endRequested_ = false;
  int status_ = 0;
  TerminationReason reason_ = TerminationReason::exit;
};

// Tests: while one exists, every launch fails with `errorNumber` before anything is spawned,
// as launches do on a machine that has run out of processes.
class ScopedLaunchFailure {
 public:
  explicit ScopedLaunchFailure(int errorNumber);
  ~ScopedLaunchFailure();
  ScopedLaunchFailure(const ScopedLaunchFailure&) = delete;
  ScopedLaunchFailure& operator=(const ScopedLaunchFailure&) = delete;

 private:
  int previous_;
};

}  // namespace platform
