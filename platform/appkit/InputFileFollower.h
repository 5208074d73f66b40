#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Follows a file that other processes append lines to, and reads each whole line once. The
// file is known by its identity, not by its size: another file at the path (replaced by a
// rename, or removed and made again) is read from its start, and so is the same file rewritten
// in place: shorter than what was read, changed in the bytes just before where reading stopped,
// or written to without growing. A rewrite that leaves the file longer and keeps those bytes
// cannot be told from an append and is read on from where reading stopped. A line longer than
// `longestLine` bytes is skipped whole, with one line on standard error.
//
// One thread only (the input reader's).
class InputFileFollower {
 public:
  InputFileFollower(std::filesystem::path path, std::size_t longestLine);
  ~InputFileFollower();
  InputFileFollower(const InputFileFollower&) = delete;
  InputFileFollower& operator=(const InputFileFollower&) = delete;

  // Skips what the file holds now: reading begins with what is appended after.
  void skipToEnd();
  // The whole lines written since the last call, without their line feeds. `written` says a
  // notification reported a write to the file's contents since then (a truncation is one):
  // only then does a file that kept its size count as rewritten.
  std::vector<std::string> readNewLines(bool written);

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
  };

  void open(bool atEnd);
  void restart();
  bool rewritten(const struct stat& now, bool written) const;
  void remember(std::string_view bytes);
  void split(std::string_view bytes, std::vector<std::string>& lines);

  std::filesystem::path path_;
  std::size_t longestLine_;
  int fd_ = -1;
  Identity identity_;
  off_t offset_ = 0;
  // The last bytes read, ending at `offset_`, to notice a rewrite that changed them.
  std::string tail_;
  // When the file last held exactly what was read: its modification time then.
  bool caughtUp_ = false;
  timespec caughtUpModified_{};
  std::string partial_;
  bool skippingLongLine_ = false;
  bool refusedLogged_ = false;  // said once that what lies there is no regular file
};

}  // namespace platform
