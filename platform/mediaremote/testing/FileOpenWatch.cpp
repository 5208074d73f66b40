#include "mediaremote/testing/FileOpenWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::mediaremote::testing {

FileOpenWatch::FileOpenWatch(const std::filesystem::path& folder)
    : notifications_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (notifications_.isValid()) ::inotify_add_watch(notifications_.get(), folder.c_str(), IN_OPEN);
}

bool FileOpenWatch::sawOpen() {
  // The kernel queues the event before open() returns: whatever was opened is there to read.
  bool opened = false;
  alignas(inotify_event) char buffer[64 * 1024];
  while (true) {
    const ssize_t n = ::read(notifications_.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return opened;
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      // An overflowing queue lost events: something was opened.
      if ((event.mask & IN_Q_OVERFLOW) || ((event.mask & IN_OPEN) && event.len > 0)) opened = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
    }
  }
}

}  // namespace platform::mediaremote::testing
