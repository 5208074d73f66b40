#include "appkit/InputFileFollower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "desktop/StateFile.h"
#include "io/DiagnosticLog.h"

namespace platform {
namespace {

constexpr std::size_t kTailBytes = 64;

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string bytesAt(int fd, off_t from, std::size_t count) {
  std::string bytes(count, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), count, from);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

}  // namespace

InputFileFollower::InputFileFollower(std::filesystem::path path, std::size_t longestLine)
    : path_(std::move(path)), longestLine_(longestLine) {}

InputFileFollower::~InputFileFollower() {
  if (fd_ >= 0) ::close(fd_);
}

void InputFileFollower::skipToEnd() {
  open(true);
}

void InputFileFollower::open(bool atEnd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  restart();
  // Only a regular file is followed: a FIFO would block the open, a device never ends.
  OpenStateFile file(path_);
  if (file.fault()) {
    if (file.fault() == StateFileFault::notRegular && !refusedLogged_) {
      DiagnosticLog("[platform] ")(path_.filename().string() +
                                   ": not a regular file, ignored until one replaces it");
      refusedLogged_ = true;
    }
    identity_ = {};
    return;
  }
  refusedLogged_ = false;
  const struct stat info = file.info();
  fd_ = file.release();
  identity_ = {info.st_dev, info.st_ino};
  if (!atEnd) return;
  offset_ = info.st_size;
  const auto kept = std::min<off_t>(offset_, kTailBytes);
  tail_ = bytesAt(fd_, offset_ - kept, static_cast<std::size_t>(kept));
  caughtUp_ = true;
  caughtUpModified_ = info.st_mtim;
}

void InputFileFollower::restart() {
  offset_ = 0;
  tail_.clear();
  caughtUp_ = false;
  partial_.clear();
  skippingLongLine_ = false;
}

bool InputFileFollower::rewritten(const struct stat& now, bool written) const {
  if (now.st_size < offset_) return true;
  if (bytesAt(fd_, offset_ - static_cast<off_t>(tail_.size()), tail_.size()) != tail_) return true;
  // Appends always grow the file, so a write that left it at the size read was a rewrite; the
  // time tells it from the late notification of an append that was already read.
  if (now.st_size != offset_ || !written || !caughtUp_ || sameTime(now.st_mtim, caughtUpModified_))
    return false;
  // But an append under way shows its time before its size. Asking for the file's first hole
  // waits for writes under way (the file systems that can tell holes take the file's lock for
  // it, as writes do), so a size still unchanged after it was a rewrite's.
  ::lseek(fd_, 0, SEEK_HOLE);
  struct stat after {};
  return ::fstat(fd_, &after) == 0 && after.st_size == offset_;
}

std::vector<std::string> InputFileFollower::readNewLines(bool written) {
  std::vector<std::string> lines;
  struct stat now {};
  if (::stat(path_.c_str(), &now) != 0) {
    // Removed: let it go (an open file would keep its folder from going), and wait.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    identity_ = {};
    return lines;
  }
  if (fd_ < 0 || Identity{now.st_dev, now.st_ino} != identity_) {
    open(false);
  } else if (rewritten(now, written)) {
    restart();
  }
  if (fd_ < 0) return lines;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, offset_);
    if (n > 0) {
      const std::string_view bytes(buffer, static_cast<std::size_t>(n));
      offset_ += n;
      remember(bytes);
      split(bytes, lines);
      continue;
    }
    // At the end: the time is noted only if nothing was appended after the last read.
    struct stat info {};
    const bool known = ::fstat(fd_, &info) == 0;
    caughtUp_ = known && info.st_size == offset_;
    if (caughtUp_) caughtUpModified_ = info.st_mtim;
    if (n < 0 || !known || info.st_size <= offset_) break;
  }
  return lines;
}

void InputFileFollower::remember(std::string_view bytes) {
  if (bytes.size() >= kTailBytes) {
    tail_.assign(bytes.substr(bytes.size() - kTailBytes));
    return;
  }
  tail_.append(bytes);
  if (tail_.size() > kTailBytes) tail_.erase(0, tail_.size() - kTailBytes);
}

void InputFileFollower::split(std::string_view bytes, std::vector<std::string>& lines) {
  const std::string name = path_.filename().string();
  while (!bytes.empty()) {
    const std::size_t newline = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, newline);
    if (!skippingLongLine_) partial_.append(piece);
    if (partial_.size() > longestLine_) {
      if (!skippingLongLine_)
        DiagnosticLog("[platform] ")(name + ": skipped a line longer than " +
                                     std::to_string(longestLine_) + " bytes");
      skippingLongLine_ = true;
      partial_.clear();
    }
    if (newline == std::string_view::npos) return;
    if (!skippingLongLine_) lines.push_back(std::move(partial_));
    partial_.clear();
    skippingLongLine_ = false;
    bytes.remove_prefix(newline + 1);
  }
}

}  // namespace platform
