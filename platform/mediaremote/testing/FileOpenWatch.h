#pragma once

#include <filesystem>

#include "process/FileDescriptor.h"

namespace platform::mediaremote::testing {

// Watches a folder for files being opened, through the kernel's file notifications (inotify),
// so that a test sees whether anything was read, whoever read it. It tells whether, not how
// often: the kernel merges repeated opens of one file. Any thread, one at a time.
class FileOpenWatch {
 public:
  explicit FileOpenWatch(const std::filesystem::path& folder);

  // Whether a file in the folder was opened since the last call (or the watch began).
  bool sawOpen();

 private:
  FileDescriptor notifications_;
};

}  // namespace platform::mediaremote::testing
