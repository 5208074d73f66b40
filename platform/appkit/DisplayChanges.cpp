#include "appkit/DisplayChanges.h"

#include <vector>

#include "appkit/Screen.h"
#include "appkit/WindowList.h"
#include "desktop/DesktopState.h"
#include "io/FolderWatch.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

bool changesTheScreens(const FolderChange& change) {
  using Kind = FolderChange::Kind;
  switch (change.kind) {
    case Kind::written:
    case Kind::movedIn:
    case Kind::deleted:
    case Kind::movedOut:
      return change.name == kScreensFileName;
    case Kind::folderBack:
    case Kind::overflow:
      return true;
    case Kind::modified:  // more is coming: the write is finished when the file is closed
    case Kind::created:
    case Kind::folderGone:
      return false;
  }
  return false;
}

void displaysChanged() {
  detail::displaysChanged();
  NotificationCenter::defaultCenter().post(
      {.name = screenParametersDidChangeNotification, .sender = nullptr, .userInfo = {}});
}

}  // namespace

DisplayChanges::DisplayChanges() : watch_(std::make_unique<FolderWatch>(desktopStateDir())) {
  watch_->start([main = RunLoop::main().poster()](const std::vector<FolderChange>& changes) {
    for (const auto& change : changes)
      if (changesTheScreens(change)) main.post(displaysChanged);
  });
}

DisplayChanges::~DisplayChanges() {
  watch_.reset();  // ends the watching thread first
}

}  // namespace platform
