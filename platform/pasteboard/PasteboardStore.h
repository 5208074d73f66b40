#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "pasteboard/PasteboardCoding.h"

namespace platform {

// The file that holds one pasteboard in the desktop-state folder, shared by every process.
// Readers take a snapshot without locking, since the file is only ever replaced whole (a temp
// file renamed over it); writers edit it under an exclusive lock on a file beside it. Any
// thread, any process.
class PasteboardStore {
 public:
  explicit PasteboardStore(const std::string& name);

  // The current contents: empty, with change count 0, when the file is missing, unreadable, no
  // regular file or larger than `kLargestStateFile` (desktop/StateFile.h).
  PasteboardContents read() const;

  // Runs `edit` on the current contents while holding the lock and, when it returns true,
  // stores the result. False when `edit` declines or the store cannot be written (the file is
  // then left as it was).
  bool update(const std::function<bool(PasteboardContents&)>& edit) const;

 private:
  std::filesystem::path file(const char* extension) const;

  std::string name_;
};

}  // namespace platform
