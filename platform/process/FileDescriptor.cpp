#include "process/FileDescriptor.h"

#include <fcntl.h>

#include <cstring>

namespace platform {

std::optional<PipeEnds> makePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  return PipeEnds{FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

std::string systemErrorDescription(int errorNumber) {
  char buffer[256];
  // The GNU strerror_r returns the text, in `buffer` or a static string.
  return ::strerror_r(errorNumber, buffer, sizeof buffer);
}

}  // namespace platform
