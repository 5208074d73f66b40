#pragma once

#include <filesystem>
#include <memory>

namespace platform {

class FolderWatch;

// The window server's input from other processes, as the platform's gets it from input
// devices: any process appends lines of the input protocol (appkit/InputLine.h) to the file
// "input-events" of the desktop-state folder (one write per line, so lines from several writers
// never interleave). Each application's window server reads what is appended after it starts,
// in order, and delivers every event on the main queue with `postEvent`: to its window under
// the pointer or its key window, else to its monitors of other applications' events. A
// malformed line is logged on standard error and skipped; a line longer than 64 KiB is skipped
// whole. The file is known by its identity (appkit/InputFileFollower.h): one that is replaced
// or rewritten is read again from its start. Only a regular file is read: a FIFO or a device in
// its place is ignored (said once on standard error) until a regular file replaces it. When the
// folder is removed, that is said on standard error, and the input resumes, from the start of
// the file, once the folder is made again.
//
// The reading runs on a thread of its own, woken by the kernel's file notifications; the
// object must be created and destroyed on the main thread.
class OutsideInput {
 public:
  // Starts reading the desktop-state folder's input file (created when missing).
  OutsideInput();
  ~OutsideInput();
  OutsideInput(const OutsideInput&) = delete;
  OutsideInput& operator=(const OutsideInput&) = delete;

  static std::filesystem::path inputFile();

 private:
  struct Reader;
  std::shared_ptr<Reader> reader_;
  std::unique_ptr<FolderWatch> watch_;
};

}  // namespace platform
