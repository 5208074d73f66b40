#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>

#include "mediaremote/MediaRemote.h"

namespace platform::mediaremote {

// The artwork of one media player: the bytes of its "file:" artwork URL when that names a
// regular file of at most `maxBytes`; none for any other scheme (nothing is fetched) or file.
//
// The file is read again only when the URL, or the file's identity, size, modification or
// change time, differs from the last read: a player that repeats its metadata costs a stat, not
// megabytes, and every answer shares the bytes read once.
//
// Blocking file I/O: not for the main thread. One thread at a time.
class MprisArtwork {
 public:
  explicit MprisArtwork(std::size_t maxBytes) : maxBytes_(maxBytes) {}

  std::optional<ByteBuffer> bytes(const std::optional<std::string>& artUrl);

 private:
  // What tells one version of a file from another without reading it.
  struct FileVersion {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
    bool operator==(const FileVersion& other) const;
  };
  static FileVersion versionOf(const struct stat& info);
  void read(const char* path);
  void forget();

  std::size_t maxBytes_;
  std::string url_;                     // the URL last read
  std::optional<FileVersion> version_;  // the file read then, when it was opened
  std::optional<ByteBuffer> bytes_;     // what it gave
};

}  // namespace platform::mediaremote
