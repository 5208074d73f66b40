#pragma once

#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

namespace platform {

// An owned file descriptor, closed when the owner is destroyed. Any thread, one owner at a time.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  bool isValid() const { return fd_ >= 0; }
  void reset(int fd = -1) {
    // close() is not retried on EINTR: on Linux the descriptor is released either way.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Both ends of a pipe, each close-on-exec so that no other child inherits them.
struct PipeEnds {
  FileDescriptor readEnd;
  FileDescriptor writeEnd;
};

// Makes a pipe; on failure returns none and leaves the reason in errno.
std::optional<PipeEnds> makePipe();

// The system's text for an errno value, e.g. "No such file or directory".
std::string systemErrorDescription(int errorNumber);

}  // namespace platform
