#include "pasteboard/PasteboardStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "desktop/DesktopState.h"
#include "desktop/StateFile.h"

namespace platform {
namespace {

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
      // O_NONBLOCK: whatever sits at the path, opening it must not wait (a FIFO would).
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600)) {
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

}  // namespace

PasteboardStore::PasteboardStore(const std::string& name) : name_(name) {}

std::filesystem::path PasteboardStore::file(const char* extension) const {
  return desktopStateDir() / ("pasteboard-" + name_ + extension);
}

PasteboardContents PasteboardStore::read() const {
  const auto stored = readStateFile(file(".json"));
  if (stored.fault) return {};
  return decodePasteboardContents(stored.bytes).value_or(PasteboardContents{});
}

bool PasteboardStore::update(const std::function<bool(PasteboardContents&)>& edit) const {
  const ExclusiveFileLock lock(file(".lock"));
  if (!lock.locked()) return false;
  PasteboardContents contents = read();
  if (!edit(contents)) return false;
  return replaceStateFile(file(".json"), encodePasteboardContents(contents));
}

}  // namespace platform
