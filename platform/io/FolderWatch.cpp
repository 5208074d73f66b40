#include "io/FolderWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "io/DiagnosticLog.h"
#include "io/FileHandle.h"

namespace platform {
namespace {

constexpr std::uint32_t kFolderMask = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO |
                                      IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF |
                                      IN_ONLYDIR;
// Above a missing folder, only what brings it (or a folder on its way) back matters.
constexpr std::uint32_t kAncestorMask =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::optional<FolderChange::Kind> entryKind(std::uint32_t mask) {
  if (mask & IN_MODIFY) return FolderChange::Kind::modified;
  if (mask & IN_CLOSE_WRITE) return FolderChange::Kind::written;
  if (mask & IN_CREATE) return FolderChange::Kind::created;
  if (mask & IN_MOVED_TO) return FolderChange::Kind::movedIn;
  if (mask & IN_DELETE) return FolderChange::Kind::deleted;
  if (mask & IN_MOVED_FROM) return FolderChange::Kind::movedOut;
  return std::nullopt;
}

}  // namespace

// The watch descriptors, touched by the constructor and then by the reader thread alone.
struct FolderWatch::Watches {
  std::filesystem::path folder;
  ChangeHandler onChanges;
  int notify = -1;
  int folderWatch = -1;
  dev_t folderDevice = 0;  // the watched folder's identity
  ino_t folderInode = 0;
  // While the folder is missing: the nearest existing folder above it, which tells of its
  // return (or of a folder on its way back).
  int ancestorWatch = -1;
  std::filesystem::path ancestor;

  // Brings the watches in line with what is there now, reporting the folder's going and return.
  void refresh(std::vector<FolderChange>& changes) {
    struct stat info {};
    bool present = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    if (folderWatch >= 0 &&
        (!present || info.st_dev != folderDevice || info.st_ino != folderInode)) {
      ::inotify_rm_watch(notify, folderWatch);  // a moved folder's watch would follow it
      folderWatch = -1;
      changes.push_back({FolderChange::Kind::folderGone, {}});
    }
    if (folderWatch < 0 && !(present && watchFolder(info, changes))) {
      watchNearestAncestor();
      // The folder may have come back while the ancestor's watch was set up.
      present = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
      if (present) watchFolder(info, changes);
    }
    if (folderWatch >= 0 && ancestorWatch >= 0) {
      // A busy folder above (a shared temporary folder) would wake the watch for nothing.
      ::inotify_rm_watch(notify, ancestorWatch);
      ancestorWatch = -1;
    }
  }

  bool watchFolder(const struct stat& info, std::vector<FolderChange>& changes) {
    folderWatch = ::inotify_add_watch(notify, folder.c_str(), kFolderMask);
    if (folderWatch < 0) return false;
    folderDevice = info.st_dev;
    folderInode = info.st_ino;
    changes.push_back({FolderChange::Kind::folderBack, {}});
    return true;
  }

  void watchNearestAncestor() {
    for (auto above = folder.parent_path(); !above.empty(); above = above.parent_path()) {
      if (above == ancestor && ancestorWatch >= 0) return;
      const int watch = ::inotify_add_watch(notify, above.c_str(), kAncestorMask);
      if (watch >= 0) {
        if (ancestorWatch >= 0 && ancestorWatch != watch) ::inotify_rm_watch(notify, ancestorWatch);
        ancestorWatch = watch;
        ancestor = above;
        return;
      }
      if (above == above.root_path()) return;
    }
  }

  void handle(std::string_view bytes) {
    std::vector<FolderChange> changes;
    bool recheck = false;
    while (bytes.size() >= sizeof(inotify_event)) {
      inotify_event event;
      std::memcpy(&event, bytes.data(), sizeof event);
      const std::size_t size = sizeof event + event.len;
      if (size > bytes.size()) break;
      const std::string_view padded = bytes.substr(sizeof event, event.len);
      std::string name(padded.substr(0, padded.find('\0')));
      bytes.remove_prefix(size);
      const bool itself = (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0;
      if (event.mask & IN_Q_OVERFLOW) {
        changes.push_back({FolderChange::Kind::overflow, {}});
        recheck = true;
      } else if (event.wd == folderWatch && folderWatch >= 0) {
        if (itself) {
          refresh(changes);
        } else if (const auto kind = entryKind(event.mask)) {
          changes.push_back({*kind, std::move(name)});
        }
        // The folder's own word of its removal waits for whatever still holds it; the
        // removal of its entries usually comes just before.
        recheck = recheck || (event.mask & (IN_DELETE | IN_MOVED_FROM)) != 0;
      } else if (event.wd == ancestorWatch && ancestorWatch >= 0) {
        if (itself) {
          ::inotify_rm_watch(notify, ancestorWatch);
          ancestorWatch = -1;
        }
        recheck = true;
      }
      // Anything else is the late word of a watch already given up.
    }
    if (recheck) refresh(changes);
    if (!changes.empty()) onChanges(changes);
  }
};

FolderWatch::FolderWatch(std::filesystem::path folder) : watches_(std::make_shared<Watches>()) {
  std::error_code ignored;
  watches_->folder = std::filesystem::absolute(folder, ignored).lexically_normal();
  if (watches_->folder.has_filename() == false) watches_->folder = watches_->folder.parent_path();
  watches_->notify = ::inotify_init1(IN_CLOEXEC);
  if (watches_->notify < 0) {
    DiagnosticLog("[platform] ")(watches_->folder.string() +
                                 ": no file notifications: " + std::strerror(errno));
    return;
  }
  std::vector<FolderChange> initially;
  watches_->refresh(initially);
  if (watches_->folderWatch < 0 && watches_->ancestorWatch < 0) {
    DiagnosticLog("[platform] ")(
        watches_->folder.string() +
        ": cannot watch the folder or any folder above it: " + std::strerror(errno));
    ::close(watches_->notify);
    return;
  }
  notifications_ = std::make_unique<FileHandle>(watches_->notify, FileHandle::Ownership::owned);
}

void FolderWatch::start(ChangeHandler onChanges) {
  if (!notifications_) return;
  watches_->onChanges = std::move(onChanges);
  notifications_->setReadabilityHandler([watches = watches_](FileHandle& handle) {
    const std::string bytes = handle.availableData();
    if (bytes.empty()) {
      handle.setReadabilityHandler(nullptr);
      return;
    }
    watches->handle(bytes);
  });
}

FolderWatch::~FolderWatch() {
  notifications_.reset();  // ends the reader thread before the watches go
}

}  // namespace platform
