#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Process;
}

namespace platform::mediaremote::testing {

// A D-Bus session bus of the test's own (dbus-daemon --session), named by
// DBUS_SESSION_BUS_ADDRESS while the object lives; the previous setting comes back afterwards.
// `address()` is empty when the daemon could not be started. Main thread only.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  std::shared_ptr<Process> daemon_;
  std::string address_;
  std::optional<std::string> previous_;
};

}  // namespace platform::mediaremote::testing
