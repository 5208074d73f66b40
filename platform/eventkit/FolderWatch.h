#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace platform {
class FolderWatch;
}

namespace platform::eventkit {

// Tells the main loop when the files of one folder change: a file written and closed, moved
// in or out, or removed, or the folder itself removed or made again. Changes that come together
// are told once; nothing says which file changed. The kernel's file notifications are read on a
// thread of the watch's own (io/FolderWatch.h).
//
// Threading: made and destroyed on the main thread; `changed` runs there, never after the
// watch is gone.
class FolderWatch {
 public:
  // Watches `folder`, also across its removal; when it cannot be watched, says so on standard
  // error and tells nothing.
  FolderWatch(const std::filesystem::path& folder, std::function<void()> changed);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

 private:
  std::shared_ptr<std::function<void()>> changed_;
  std::unique_ptr<platform::FolderWatch> watch_;
};

}  // namespace platform::eventkit
