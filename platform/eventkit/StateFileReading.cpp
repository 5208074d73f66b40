/*
 * Reads a small regular file whole, up to a byte limit, and throws with a reason that can follow
 * the file's name. The checks are made on the open descriptor, so they concern the same file that
 * is then read.
 */
#include "eventkit/StateFileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace platform::eventkit {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string readStateFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before the file type could be
  // checked.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) {
    const std::error_code error(errno, std::generic_category());
    // A missing file gets an exception type of its own, so callers can tell it from other faults.
    if (error == std::errc::no_such_file_or_directory)
      throw std::filesystem::filesystem_error("cannot open", path, error);
    throw std::runtime_error("cannot be opened: " + error.message());
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
    throw std::runtime_error("is not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > maxBytes)
    throw std::runtime_error("is larger than " + std::to_string(maxBytes) + " bytes");
  // The file may grow while it is read: reading stops one chunk past the limit.
  std::string bytes;
  char chunk[64 * 1024];
  // At exactly maxBytes the loop reads once more, to tell a file that ends there from a longer
  // one.
  while (bytes.size() <= maxBytes) {
    const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw std::runtime_error("cannot be read: " + std::generic_category().message(errno));
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  if (bytes.size() > maxBytes)
    throw std::runtime_error("is larger than " + std::to_string(maxBytes) + " bytes");
  return bytes;
}

}  // namespace platform::eventkit
