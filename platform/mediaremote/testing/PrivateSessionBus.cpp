/*
 * Starts a dbus-daemon child, reads the address it prints and puts it in DBUS_SESSION_BUS_ADDRESS,
 * which later lookups in this process then see. The object must therefore exist before the code
 * that is to use the bus reads the variable.
 */
#include "mediaremote/testing/PrivateSessionBus.h"

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "process/Process.h"

namespace platform::mediaremote::testing {
namespace {

// The first line the daemon prints, or "" when it prints none within a few seconds.
std::string firstLine(int fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    // Waiting at most 100 ms at a time lets the loop check its deadline even when the daemon stays
    // silent.
    if (::poll(&ready, 1, 100) <= 0) continue;
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of file or a read error gives up, and a line without its newline is discarded.
    if (n <= 0) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return "";
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
  if (const char* previous = ::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_ = previous;
  daemon_ = Process::create("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address"});
  daemon_->setStandardInput(ChildStream::nullDevice);
  daemon_->setStandardOutput(ChildStream::pipe);
  daemon_->setStandardError(ChildStream::nullDevice);  // it complains about its fd limit
  // A true value means the start failed: address_ stays empty and the environment is left as it
  // was.
  if (daemon_->run()) return;
  const auto output = daemon_->takeStandardOutput();
  address_ = firstLine(output.get());
  if (!address_.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateSessionBus::~PrivateSessionBus() {
  if (previous_) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", previous_->c_str(), 1);
  } else {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  daemon_->terminate();
  while (!daemon_->waitUntilExit(std::chrono::seconds(1))) {
  }
}

}  // namespace platform::mediaremote::testing
