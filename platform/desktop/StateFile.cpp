/*
 * Reads a file whole through a descriptor that is checked after opening, and replaces one by
 * renaming a finished temporary over it. The OpenStateFile constructor ends with either a
 * descriptor or a fault, and readStateFile builds on that, reporting its failures as fault values.
 * Both replaceStateFile overloads share the steps that make the temporary and move it into place;
 * they differ in who fills it.
 */
#include "desktop/StateFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>

namespace platform {

OpenStateFile::OpenStateFile(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, forever if none comes.
  int fd;
  // O_NOCTTY keeps a terminal found at the path from becoming the process's controlling terminal.
  do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);  // a signal may interrupt the open
  if (fd < 0) {
    // A link whose target is gone also gives ENOENT, so it counts as missing.
    fault_ = errno == ENOENT ? StateFileFault::missing : StateFileFault::unreadable;
    return;
  }
  // Asking the descriptor, not the path, judges the very file that was opened, even if the path is
  // swapped meanwhile.
  if (::fstat(fd, &info_) != 0 || !S_ISREG(info_.st_mode)) {
    fault_ = S_ISREG(info_.st_mode) ? StateFileFault::unreadable : StateFileFault::notRegular;
    ::close(fd);
    return;
  }
  fd_ = fd;
}

OpenStateFile::~OpenStateFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Leaving -1 behind keeps the source's destructor from closing the descriptor this object now
// owns.
OpenStateFile::OpenStateFile(OpenStateFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), info_(other.info_), fault_(other.fault_) {}

OpenStateFile& OpenStateFile::operator=(OpenStateFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    info_ = other.info_;
    fault_ = other.fault_;
  }
  return *this;
}

StateFileContents readStateFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const OpenStateFile file(path);
  if (file.fault()) return {file.fault(), {}};
  if (static_cast<std::uintmax_t>(file.info().st_size) > maxBytes)
    return {StateFileFault::tooLarge, {}};
  // The file may grow after fstat: read one byte past the limit to notice.
  StateFileContents contents;
  contents.bytes.resize(static_cast<std::size_t>(file.info().st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == contents.bytes.size()) {
      if (filled > maxBytes) return {StateFileFault::tooLarge, {}};
      // A read of length 0 returns 0 and would pass for the end of the file, so a full buffer must
      // grow first. Here filled is at most maxBytes, so the new size is always larger: 11 bytes
      // grow to 4118 under a large limit.
      contents.bytes.resize(std::min(maxBytes + 1, filled * 2 + 4096));
    }
    const ssize_t n =
        ::read(file.fd(), contents.bytes.data() + filled, contents.bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;  // read(2) may be interrupted by a signal
    if (n < 0) return {StateFileFault::unreadable, {}};
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled > maxBytes) return {StateFileFault::tooLarge, {}};
  contents.bytes.resize(filled);
  return contents;
}

std::string describeStateFileFault(StateFileFault fault, std::size_t maxBytes) {
  switch (fault) {
    case StateFileFault::missing:
      return "does not exist";
    case StateFileFault::notRegular:
      return "is not a regular file";
    case StateFileFault::unreadable:
      return "cannot be read";
    case StateFileFault::tooLarge:
      return "is larger than " + std::to_string(maxBytes) + " bytes";
  }
  return "cannot be read";
}

namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;  // write(2) may be interrupted by a signal
    // A result of 0 counts as failure, since retrying without progress could loop forever.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Creates a temporary file of a name of its own beside `path`, so that writers in several
// threads or processes never share one. -1 when none can be made.
int makeTemporaryBeside(const std::filesystem::path& path, std::string* temporary) {
  // mkostemp overwrites the X's in place and creates the file with mode 0600, which the rename
  // carries over to `path`.
  std::string name = path.string() + ".XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) *temporary = std::move(name);
  return fd;
}

bool moveIntoPlace(const std::string& temporary, const std::filesystem::path& path, bool written) {
  // Renaming replaces a link itself, not its target, and fails when `path` is a folder.
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace

bool replaceStateFile(const std::filesystem::path& path,
                      const std::function<bool(const std::filesystem::path&)>& writeTemporary) {
  std::string temporary;
  const int fd = makeTemporaryBeside(path, &temporary);
  if (fd < 0) return false;
  ::close(fd);
  return moveIntoPlace(temporary, path, writeTemporary(temporary));
}

bool replaceStateFile(const std::filesystem::path& path, std::string_view bytes) {
  std::string temporary;
  const int fd = makeTemporaryBeside(path, &temporary);
  if (fd < 0) return false;
  bool written = writeAll(fd, bytes);
  // close comes first in the expression so that it runs even after a failed write; an error it
  // reports also cancels the replacement.
  written = ::close(fd) == 0 && written;
  return moveIntoPlace(temporary, path, written);
}

}  // namespace platform
