#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class FileHandle;

// One thing the kernel reported about a watched folder.
struct FolderChange {
  enum class Kind {
    modified,    // an entry's contents changed: a write or a truncation
    written,     // a writer closed an entry it had open for writing
    created,     // an entry was made
    movedIn,     // an entry was moved in (an atomic replacement is one)
    deleted,     // an entry was deleted
    movedOut,    // an entry was moved out
    folderGone,  // the folder itself was removed or moved away
    folderBack,  // the folder is there again; anything in it may be new
    overflow,    // notifications were lost: anything may have changed
  };
  Kind kind;
  std::string name;  // the entry's name; empty for the folder's own changes and an overflow
};

// The kernel's change notifications of one folder, kept up across the folder's removal: while
// the folder is missing, the watch waits on the nearest folder above it that exists, and
// watches the folder again as soon as it is there (reported as `folderBack`). A removed folder
// is reported gone as its entries are removed, or else once nothing holds it any more (another
// process may keep it open, or have it as its working directory). Watching begins
// in the constructor, so nothing that changes after it returns goes unseen (a folder missing
// then is waited for in the same way); the reports begin with `start`.
//
// `onChanges` runs on the watch's reader thread with what one wake-up brought, in order. The
// watch is created, started and destroyed on any one thread but the reader thread; the
// destructor returns once a running `onChanges` has finished.
//
//   FolderWatch watch(folder);
//   watch.start([](const std::vector<FolderChange>& changes) { ... });
class FolderWatch {
 public:
  using ChangeHandler = std::function<void(const std::vector<FolderChange>&)>;

  explicit FolderWatch(std::filesystem::path folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Once only.
  void start(ChangeHandler onChanges);

  // False when the kernel gave no notifications at all (already logged); nothing is reported.
  bool isWatching() const { return notifications_ != nullptr; }

 private:
  struct Watches;
  std::shared_ptr<Watches> watches_;
  std::unique_ptr<FileHandle> notifications_;
};

}  // namespace platform
