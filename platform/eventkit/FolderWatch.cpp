#include "eventkit/FolderWatch.h"

#include <algorithm>
#include <vector>

#include "io/FolderWatch.h"
#include "runloop/RunLoop.h"

namespace platform::eventkit {
namespace {

// A file is read once whole: creating and writing it tell nothing until it is closed.
bool changesAFile(const FolderChange& change) {
  switch (change.kind) {
    case FolderChange::Kind::written:
    case FolderChange::Kind::movedIn:
    case FolderChange::Kind::movedOut:
    case FolderChange::Kind::deleted:
    case FolderChange::Kind::folderGone:
    case FolderChange::Kind::folderBack:
    case FolderChange::Kind::overflow:
      return true;
    case FolderChange::Kind::modified:
    case FolderChange::Kind::created:
      return false;
  }
  return true;
}

}  // namespace

FolderWatch::FolderWatch(const std::filesystem::path& folder, std::function<void()> changed)
    : changed_(std::make_shared<std::function<void()>>(std::move(changed))),
      watch_(std::make_unique<platform::FolderWatch>(folder)) {
  watch_->start(
      [main = RunLoop::main().poster(), weak = std::weak_ptr<std::function<void()>>(changed_)](
          const std::vector<FolderChange>& changes) {
        // What one wake-up brought is told once.
        if (std::none_of(changes.begin(), changes.end(), changesAFile)) return;
        main.post([weak] {
          if (auto tell = weak.lock()) (*tell)();
        });
      });
}

FolderWatch::~FolderWatch() {
  watch_.reset();  // ends the reader thread first
}

}  // namespace platform::eventkit
