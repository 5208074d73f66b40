#include "appkit/OutsideInput.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "appkit/EventRouting.h"
#include "appkit/InputLine.h"
#include "appkit/Screen.h"
#include "desktop/DesktopState.h"
#include "desktop/StateFile.h"
#include "io/FileHandle.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

constexpr const char* kFileName = "input-events";
constexpr std::size_t kLongestLine = 64 * 1024;
constexpr std::size_t kEchoedBytes = 120;

double mainScreenTop() {
  const auto all = screens();
  return all.empty() ? 0 : all.front().frame.maxY();
}

void deliver(const std::vector<std::string>& lines) {
  const double top = mainScreenTop();
  for (const auto& line : lines) {
    auto parsed = parseInputLine(line, top);
    if (const auto* error = std::get_if<InputLineError>(&parsed)) {
      std::fprintf(stderr, "[platform] %s: skipped \"%.*s\": %s\n", kFileName,
                   static_cast<int>(std::min(line.size(), kEchoedBytes)), line.data(),
                   error->reason.c_str());
      continue;
    }
    for (const Event& event : std::get<std::vector<Event>>(parsed)) postEvent(event);
  }
}

}  // namespace

// What the reader thread alone touches: the open file, how far it has been read, and the
// unfinished last line.
struct OutsideInput::Tail {
  std::filesystem::path path;
  LoopPoster main;
  int fd = -1;
  ino_t inode = 0;
  off_t offset = 0;
  std::string partial;
  bool skippingLongLine = false;
  bool refusedLogged = false;  // said once that what lies there is no regular file

  Tail(std::filesystem::path p, LoopPoster poster) : path(std::move(p)), main(std::move(poster)) {}
  ~Tail() {
    if (fd >= 0) ::close(fd);
  }

  // Opens the file as it is now, reading from its end when `fromEnd`, else from its start.
  void reopen(bool fromEnd) {
    if (fd >= 0) ::close(fd);
    partial.clear();
    skippingLongLine = false;
    // Only a regular file is followed: a FIFO would block the open, a device never ends.
    OpenStateFile file(path);
    if (file.fault()) {
      if (file.fault() == StateFileFault::notRegular && !refusedLogged) {
        std::fprintf(stderr, "[platform] %s: not a regular file, ignored until one replaces it\n",
                     kFileName);
        refusedLogged = true;
      }
      fd = -1;
      inode = 0;
      offset = 0;
      return;
    }
    refusedLogged = false;
    inode = file.info().st_ino;
    offset = fromEnd ? file.info().st_size : 0;
    fd = file.release();
  }

  void readAppended() {
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0) return;  // removed: wait for it to come back
    if (fd < 0 || now.st_ino != inode) reopen(false);
    if (fd < 0) return;
    if (now.st_size < offset) {  // truncated
      offset = 0;
      partial.clear();
    }
    std::vector<std::string> lines;
    char buffer[16 * 1024];
    for (;;) {
      const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
      if (n <= 0) break;
      offset += n;
      split(std::string_view(buffer, static_cast<std::size_t>(n)), lines);
    }
    if (!lines.empty()) main.post([lines = std::move(lines)] { deliver(lines); });
  }

  void split(std::string_view bytes, std::vector<std::string>& lines) {
    while (!bytes.empty()) {
      const std::size_t newline = bytes.find('\n');
      const std::string_view piece = bytes.substr(0, newline);
      if (!skippingLongLine) partial.append(piece);
      if (partial.size() > kLongestLine) {
        if (!skippingLongLine)
          std::fprintf(stderr, "[platform] %s: skipped a line longer than %zu bytes\n", kFileName,
                       kLongestLine);
        skippingLongLine = true;
        partial.clear();
      }
      if (newline == std::string_view::npos) return;
      if (!skippingLongLine) lines.push_back(std::move(partial));
      partial.clear();
      skippingLongLine = false;
      bytes.remove_prefix(newline + 1);
    }
  }
};

std::filesystem::path OutsideInput::inputFile() {
  return desktopStateDir() / kFileName;
}

OutsideInput::OutsideInput()
    : tail_(std::make_shared<Tail>(inputFile(), RunLoop::main().poster())) {
  const int notify = ::inotify_init1(IN_CLOEXEC);
  if (notify < 0) {
    std::perror("[platform] input-events: no file notifications");
    return;
  }
  // Watch the folder before opening the file, so nothing appended in between goes unseen.
  const auto folder = tail_->path.parent_path();
  if (::inotify_add_watch(notify, folder.c_str(),
                          IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO) < 0) {
    std::perror("[platform] input-events: cannot watch the desktop-state folder");
    ::close(notify);
    return;
  }
  // O_NONBLOCK: a FIFO in its place must not hold the start up.
  const int created = ::open(
      tail_->path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (created >= 0) ::close(created);
  tail_->reopen(true);
  notifications_ = std::make_unique<FileHandle>(notify, FileHandle::Ownership::owned);
  notifications_->setReadabilityHandler([tail = tail_](FileHandle& handle) {
    // Which file changed does not matter: every wake-up reads whatever was appended, so a
    // notification queue that overflowed loses nothing either.
    if (handle.availableData().empty()) {
      handle.setReadabilityHandler(nullptr);
      return;
    }
    tail->readAppended();
  });
}

OutsideInput::~OutsideInput() {
  notifications_.reset();  // ends the reader thread before the tail goes
}

}  // namespace platform
