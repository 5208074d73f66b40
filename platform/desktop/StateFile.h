#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// Files of the desktop-state folder are made by other processes, so any of them may turn out
// to be a FIFO, a device or a link to one. Opening one here never waits (not for a FIFO's
// writer either), only regular files are kept, and a whole-file read stops at a size limit, so
// nothing found in the folder can hang, spin or exhaust a process. Any thread.

// What kept a state file from being read.
enum class StateFileFault {
  missing,     // no such file
  notRegular,  // a FIFO, a device, a socket or a folder
  unreadable,  // open or read failed
  tooLarge,    // longer than the reader's limit
};

// The largest state file that is read whole: a description or a pasteboard larger than this is
// refused like a malformed one.
inline constexpr std::size_t kLargestStateFile = 16 * 1024 * 1024;

// A state file opened for reading; the descriptor closes with the object.
class OpenStateFile {
 public:
  // Opens `path` (following links) without blocking, and keeps it only when it is a regular
  // file.
  explicit OpenStateFile(const std::filesystem::path& path);
  ~OpenStateFile();
  OpenStateFile(OpenStateFile&& other) noexcept;
  OpenStateFile& operator=(OpenStateFile&& other) noexcept;
  OpenStateFile(const OpenStateFile&) = delete;
  OpenStateFile& operator=(const OpenStateFile&) = delete;

  // None when the file is open.
  std::optional<StateFileFault> fault() const { return fault_; }
  // The descriptor, -1 when the file is not open.
  int fd() const { return fd_; }
  // What fstat said of the open file.
  const struct stat& info() const { return info_; }
  // Hands the descriptor over to the caller, who closes it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
  struct stat info_ {};
  std::optional<StateFileFault> fault_;
};

// The whole of a state file, or why it cannot be had.
struct StateFileContents {
  std::optional<StateFileFault> fault;  // none when `bytes` hold the file
  std::string bytes;
};

// Reads the regular file `path` whole when it holds at most `maxBytes` bytes.
StateFileContents readStateFile(const std::filesystem::path& path,
                                std::size_t maxBytes = kLargestStateFile);

// `fault` as the end of a sentence about the file ("is not a regular file").
std::string describeStateFileFault(StateFileFault fault, std::size_t maxBytes = kLargestStateFile);

// Replaces `path` whole: `writeTemporary` writes the new contents to the temporary path it is
// given, which then is renamed over `path`, so a reader sees the old file or the new one and
// never part of one. False, with nothing left behind and `path` as it was, when writing or
// renaming fails. No fsync: state files live for the session.
bool replaceStateFile(const std::filesystem::path& path,
                      const std::function<bool(const std::filesystem::path&)>& writeTemporary);

// The same with `bytes` as the new contents.
bool replaceStateFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform
