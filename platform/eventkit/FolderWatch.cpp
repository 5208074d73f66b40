#include "eventkit/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "io/DiagnosticLog.h"
#include "io/FileHandle.h"
#include "runloop/RunLoop.h"

namespace platform::eventkit {

FolderWatch::FolderWatch(const std::filesystem::path& folder, std::function<void()> changed)
    : changed_(std::make_shared<std::function<void()>>(std::move(changed))) {
  const int notify = ::inotify_init1(IN_CLOEXEC);
  if (notify < 0) {
    DiagnosticLog("[platform] ")(std::string("calendars: no file notifications: ") +
                                 std::strerror(errno));
    return;
  }
  // A file is read once whole: creating and writing it tell nothing until it is closed.
  constexpr uint32_t kChanges = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;
  if (::inotify_add_watch(notify, folder.c_str(), kChanges) < 0) {
    DiagnosticLog("[platform] ")("calendars: cannot watch " + folder.string());
    ::close(notify);
    return;
  }
  notifications_ = std::make_unique<FileHandle>(notify, FileHandle::Ownership::owned);
  notifications_->setReadabilityHandler(
      [main = RunLoop::main().poster(),
       weak = std::weak_ptr<std::function<void()>>(changed_)](FileHandle& handle) {
        // One wake-up reads every notification waiting, so a burst is told once.
        if (handle.availableData().empty()) {
          handle.setReadabilityHandler(nullptr);
          return;
        }
        main.post([weak] {
          if (auto tell = weak.lock()) (*tell)();
        });
      });
}

FolderWatch::~FolderWatch() {
  notifications_.reset();  // ends the reader thread first
}

}  // namespace platform::eventkit
