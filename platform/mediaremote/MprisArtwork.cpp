#include "mediaremote/MprisArtwork.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "process/FileDescriptor.h"

namespace platform::mediaremote {
namespace {

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool MprisArtwork::FileVersion::operator==(const FileVersion& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

MprisArtwork::FileVersion MprisArtwork::versionOf(const struct stat& info) {
  return FileVersion{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

std::optional<ByteBuffer> MprisArtwork::bytes(const std::optional<std::string>& artUrl) {
  if (!artUrl || !artUrl->starts_with("file:")) {
    forget();
    return std::nullopt;
  }
  std::unique_ptr<char, decltype(&g_free)> path(
      g_filename_from_uri(artUrl->c_str(), nullptr, nullptr), &g_free);
  struct stat info;
  // Anything but a regular file (a FIFO or a device named like a picture) is never opened.
  if (!path || ::stat(path.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    forget();
    return std::nullopt;
  }
  if (*artUrl != url_ || version_ != versionOf(info)) {
    forget();
    url_ = *artUrl;
    read(path.get());
  }
  return bytes_;
}

void MprisArtwork::read(const char* path) {
  // Opened without blocking and checked on the open file: the name may lead elsewhere by now.
  const FileDescriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.isValid()) return;
  struct stat info;
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  // A file changed while it is read has another version by the next call, and is read again.
  version_ = versionOf(info);
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes_) return;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;  // a signal may interrupt the read
    if (n < 0) {
      version_.reset();
      return;
    }
    if (n == 0) break;  // the file shrank meanwhile
    filled += static_cast<std::size_t>(n);
  }
  bytes.resize(filled);
  bytes_ = ByteBuffer(std::move(bytes));
}

void MprisArtwork::forget() {
  url_.clear();
  version_.reset();
  bytes_.reset();
}

}  // namespace platform::mediaremote
