#include "io/DiagnosticLog.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {
namespace {

bool isSocket(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

// tag + message + line feed in at most `limit` bytes, cut between characters, never inside one.
std::string lineOf(std::string_view tag, std::string_view message,
                   std::size_t limit = DiagnosticSink::kMaxLineBytes) {
  std::string line(tag);
  line += message;
  if (line.size() > limit - 1) {
    constexpr std::string_view kCut = "...";
    std::size_t end = limit - 1 - kCut.size();
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
    line.resize(end);
    line += kCut;
  }
  line += '\n';
  return line;
}

}  // namespace

DiagnosticSink::DiagnosticSink(int fd) : fd_(fd), isSocket_(isSocket(fd)) {}

DiagnosticSink& DiagnosticSink::standardError() {
  static DiagnosticSink sink(STDERR_FILENO);
  return sink;
}

void DiagnosticSink::write(std::string_view tag, std::string_view message) {
  const std::size_t dropped = dropped_.load();
  // The report leaves in the same write as the line, so it is written only once there is room
  // again for lines, not into a gap that a short report happens to fit.
  std::string lines;
  if (dropped)
    lines = lineOf(
        tag, std::to_string(dropped) + " diagnostic lines dropped while standard error was full");
  lines += lineOf(tag, message, kMaxLineBytes - lines.size());
  if (writeOnce(lines) == Outcome::full)
    dropped_.fetch_add(1);
  else if (dropped)
    dropped_.fetch_sub(dropped);  // lines dropped meanwhile by other threads stay counted
}

DiagnosticSink::Outcome DiagnosticSink::writeOnce(std::string_view line) {
  std::string ended;
  if (torn_.exchange(false)) {
    ended.reserve(line.size() + 1);
    ended.push_back('\n');
    ended.append(line.data(), line.size());
    line = ended;
  }
  std::size_t written = 0;
  while (written < line.size()) {
    const auto rest = line.substr(written);
    const ssize_t n = isSocket_ ? ::send(fd_, rest.data(), rest.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                                : ::write(fd_, rest.data(), rest.size());
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;  // interrupted before writing anything: POSIX says retry
    const bool full = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    // Part of the line is out (a socket may take less than a whole line): the next line ends it.
    if (written > 0) torn_.store(true);
    return full ? Outcome::full : Outcome::failed;
  }
  return Outcome::written;
}

bool giveNonBlockingDescription(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return true;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1 && (flags & O_NONBLOCK)) return true;
  // Opening the descriptor's own entry makes a new description of the same pipe; setting
  // O_NONBLOCK on the inherited one instead would change it for the parent too.
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int reopened = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (reopened < 0) return false;
  const bool replaced = ::dup2(reopened, fd) == fd;
  ::close(reopened);
  return replaced;
}

}  // namespace platform
