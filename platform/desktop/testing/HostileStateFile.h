#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "desktop/StateFile.h"

namespace platform::fixtures {

// What another process may leave where a state file belongs.
enum class HostileStateFile {
  fifo,          // a named pipe nobody writes to
  zeroDevice,    // a link to /dev/zero: endless zero bytes
  randomDevice,  // a link to /dev/urandom: endless bytes
  folder,        // a directory
  oversized,     // a regular file one byte over the limit
};

inline const char* hostileStateFileName(HostileStateFile kind) {
  switch (kind) {
    case HostileStateFile::fifo:
      return "fifo";
    case HostileStateFile::zeroDevice:
      return "zeroDevice";
    case HostileStateFile::randomDevice:
      return "randomDevice";
    case HostileStateFile::folder:
      return "folder";
    case HostileStateFile::oversized:
      return "oversized";
  }
  return "unknown";
}

// Prints a case readably in test output.
inline void PrintTo(HostileStateFile kind, std::ostream* out) {
  *out << hostileStateFileName(kind);
}

// Names parameterised cases after their kind.
struct HostileStateFileTestName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return hostileStateFileName(info.param);
  }
};

inline constexpr HostileStateFile kHostileStateFiles[] = {
    HostileStateFile::fifo, HostileStateFile::zeroDevice, HostileStateFile::randomDevice,
    HostileStateFile::folder, HostileStateFile::oversized};

// Puts `kind` at `path`, replacing what was there.
inline void putHostileStateFile(const std::filesystem::path& path, HostileStateFile kind) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  bool made = false;
  switch (kind) {
    case HostileStateFile::fifo:
      made = ::mkfifo(path.c_str(), 0600) == 0;
      break;
    case HostileStateFile::zeroDevice:
      made = ::symlink("/dev/zero", path.c_str()) == 0;
      break;
    case HostileStateFile::randomDevice:
      made = ::symlink("/dev/urandom", path.c_str()) == 0;
      break;
    case HostileStateFile::folder:
      made = std::filesystem::create_directory(path, ignored);
      break;
    case HostileStateFile::oversized: {
      // Sparse: no disk space is used.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      made = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(kLargestStateFile) + 1) == 0;
      if (fd >= 0) ::close(fd);
      break;
    }
  }
  if (!made)
    throw std::runtime_error("cannot put a " + std::string(hostileStateFileName(kind)) + " at " +
                             path.string());
}

// Runs `work` and returns whether it finished on its own. Should it block on a FIFO at `path`
// for more than a few seconds, the FIFO's other end is opened and closed again, which ends the
// wait, so a test that regresses fails fast instead of hanging.
inline bool finishesOnItsOwn(const std::filesystem::path& path, const std::function<void()>& work) {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  bool released = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (finished.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
    released = true;
    lock.unlock();
    // Opening the other end without blocking releases a reader (or writer) waiting for it.
    for (int i = 0; i < 500; ++i) {
      for (const int mode : {O_WRONLY, O_RDONLY}) {
        const int fd = ::open(path.c_str(), mode | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
      }
      lock.lock();
      if (done) return;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  work();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_one();
  watchdog.join();
  return !released;
}

}  // namespace platform::fixtures
