#include "io/FileHandle.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <thread>

#include "runloop/Check.h"

namespace platform {

// One installed handler with its thread. The thread polls the descriptor and an eventfd; a
// signal on the eventfd is how removal wakes a thread that waits for input.
struct FileHandle::Reader {
  ReadabilityHandler handler;
  int wakeFd = -1;
  std::atomic<bool> removed{false};
  std::thread thread;

  void requestEnd() {
    removed.store(true);
    const std::uint64_t one = 1;
    // Only fails if the counter would overflow, which one signal per reader cannot do.
    [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
  }
  void join() {
    if (thread.joinable()) thread.join();
  }
  ~Reader() {
    join();
    ::close(wakeFd);
  }
};

namespace {

void watch(FileHandle& handle, FileHandle::ReadabilityHandler& handler, int wakeFd,
           const std::atomic<bool>& removed) {
  while (!removed.load()) {
    pollfd fds[2] = {{handle.fileDescriptor(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;  // a signal arrived while waiting: wait again
      PLATFORM_CHECK(false);         // poll fails otherwise only on bad arguments
    }
    if (fds[1].revents != 0) return;
    if (fds[0].revents != 0) handler(handle);  // readable, hung up, or no longer valid
  }
}

}  // namespace

FileHandle::FileHandle(int fd, Ownership ownership) : fd_(fd), ownership_(ownership) {}

FileHandle::~FileHandle() {
  removeReadabilityHandler();
  PLATFORM_CHECK(finishedReaders_.empty());  // only the reader thread itself leaves one behind
  if (ownership_ == Ownership::owned) ::close(fd_);
}

std::unique_ptr<FileHandle> FileHandle::standardInput() {
  return std::make_unique<FileHandle>(STDIN_FILENO, Ownership::borrowed);
}
std::unique_ptr<FileHandle> FileHandle::standardOutput() {
  return std::make_unique<FileHandle>(STDOUT_FILENO, Ownership::borrowed);
}
std::unique_ptr<FileHandle> FileHandle::standardError() {
  return std::make_unique<FileHandle>(STDERR_FILENO, Ownership::borrowed);
}

void FileHandle::setReadabilityHandler(ReadabilityHandler handler) {
  removeReadabilityHandler();
  if (!handler) return;
  auto reader = std::make_unique<Reader>();
  reader->handler = std::move(handler);
  reader->wakeFd = ::eventfd(0, EFD_CLOEXEC);
  PLATFORM_CHECK(reader->wakeFd >= 0);
  Reader& r = *reader;
  // Started under the lock, so a handler that removes itself at once finds itself installed.
  std::lock_guard lock(readerMutex_);
  reader_ = std::move(reader);
  r.thread = std::thread([this, &r] { watch(*this, r.handler, r.wakeFd, r.removed); });
}

void FileHandle::removeReadabilityHandler() {
  std::vector<std::unique_ptr<Reader>> toJoin;
  {
    std::lock_guard lock(readerMutex_);
    if (reader_) {
      reader_->requestEnd();
      if (reader_->thread.get_id() == std::this_thread::get_id())
        finishedReaders_.push_back(std::move(reader_));  // cannot join itself
      else
        toJoin.push_back(std::move(reader_));
    }
    for (auto& finished : finishedReaders_)
      if (finished->thread.get_id() != std::this_thread::get_id())
        toJoin.push_back(std::move(finished));
    std::erase(finishedReaders_, nullptr);
  }
  // Joined outside the lock: a handler that is still running may remove itself meanwhile.
  toJoin.clear();
}

std::string FileHandle::availableData() {
  std::string bytes(64 * 1024, '\0');
  for (;;) {
    const ssize_t n = ::read(fd_, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.resize(static_cast<std::size_t>(n));
      return bytes;
    }
    if (errno == EINTR) continue;  // interrupted before reading anything: POSIX says retry
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd fd = {fd_, POLLIN, 0};
      ::poll(&fd, 1, -1);
      continue;
    }
    return {};
  }
}

std::error_code FileHandle::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;  // interrupted before writing anything: POSIX says retry
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd fd = {fd_, POLLOUT, 0};
      ::poll(&fd, 1, -1);
      continue;
    }
    return {errno, std::system_category()};
  }
  return {};
}

}  // namespace platform
