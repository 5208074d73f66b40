#include "pasteboard/PasteboardStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "desktop/DesktopState.h"

namespace platform {
namespace {

// Reads all of `fd`; false on a read error. read(2) may be interrupted by a signal or return
// less than asked, so it loops.
bool readAll(int fd, std::string* out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buffer, static_cast<std::size_t>(n));
  }
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Holds an exclusive flock(2) on `path` for its lifetime. The lock is on a file of its own:
// the data file is replaced on every write, so a lock on it would not exclude anybody.
class ExclusiveFileLock {
 public:
  explicit ExclusiveFileLock(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (!fd_.valid()) return;
    int result;
    do result = ::flock(fd_.get(), LOCK_EX);
    while (result < 0 && errno == EINTR);  // a signal may interrupt the wait
    locked_ = result == 0;
  }
  bool locked() const { return locked_; }

 private:
  FileDescriptor fd_;
  bool locked_ = false;
};

bool replaceFile(const std::filesystem::path& path, const std::filesystem::path& temp,
                 std::string_view bytes) {
  // No fsync: a pasteboard lives for the session, and rename alone keeps readers from ever
  // seeing a half-written file.
  bool written;
  {
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    written = fd.valid() && writeAll(fd.get(), bytes);
  }
  if (written && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

}  // namespace

PasteboardStore::PasteboardStore(const std::string& name) : name_(name) {}

std::filesystem::path PasteboardStore::file(const char* extension) const {
  return desktopStateDir() / ("pasteboard-" + name_ + extension);
}

PasteboardContents PasteboardStore::read() const {
  FileDescriptor fd(::open(file(".json").c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  if (!fd.valid() || !readAll(fd.get(), &text)) return {};
  return decodePasteboardContents(text).value_or(PasteboardContents{});
}

bool PasteboardStore::update(const std::function<bool(PasteboardContents&)>& edit) const {
  const ExclusiveFileLock lock(file(".lock"));
  if (!lock.locked()) return false;
  PasteboardContents contents = read();
  if (!edit(contents)) return false;
  // Only the lock holder writes the temp file, so one name serves.
  return replaceFile(file(".json"), file(".json.tmp"), encodePasteboardContents(contents));
}

}  // namespace platform
