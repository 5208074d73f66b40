#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <system_error>

#include "desktop/DesktopState.h"
#include "desktop/StateFile.h"
#include "workspace/Workspace.h"

namespace platform {
namespace {

std::filesystem::path requestsFile() {
  return desktopStateDir() / "workspace" / "open-requests";
}

}  // namespace

bool openUrl(const Url& url) {
  const auto path = requestsFile();
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  // One write of a whole line in append mode, so requests from several processes never mix.
  const std::string line = url.absoluteString() + '\n';
  // O_NONBLOCK: a FIFO in the file's place must not hold up the caller; only a regular file
  // records anything.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  ssize_t written;
  do {
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);  // a signal may interrupt the write
  ::close(fd);
  return written == static_cast<ssize_t>(line.size());
}

std::vector<std::string> openRequests() {
  std::vector<std::string> requests;
  std::istringstream in(readStateFile(requestsFile()).bytes);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) requests.push_back(line);
  return requests;
}

void clearOpenRequests() {
  std::error_code ignored;
  std::filesystem::remove(requestsFile(), ignored);
}

}  // namespace platform
