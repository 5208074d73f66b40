#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "appkit/Event.h"

namespace platform {

// The token of an installed event monitor. Dropping it leaves the monitor installed, as on the
// platform; `removeMonitor` removes it. A value.
class EventMonitor {
 public:
  bool operator==(const EventMonitor&) const = default;

 private:
  friend class EventMonitorRegistry;
  explicit EventMonitor(std::uint64_t id) : id_(id) {}
  std::uint64_t id_;
};

// Runs for each matching event that goes to another application.
using GlobalEventHandler = std::function<void(const Event&)>;
// Runs for each matching event that goes to this application, before its windows see it; it
// returns the event to pass on (usually the one it got), or none to swallow it.
using LocalEventHandler = std::function<std::optional<Event>(const Event&)>;

// Event monitors, as the platform's event class installs them. A handler runs synchronously
// when the event arrives, so work that should wait for the main queue must hop there itself.
// The platform may refuse a monitor (global monitors need the user's consent): the result is
// then none and nothing is installed. Main thread only.
//
//   auto token = platform::addGlobalMonitorForEvents(
//       platform::kEventMaskLeftMouseDown | platform::kEventMaskLeftMouseUp,
//       [](const platform::Event& event) { /* hop to a main task */ });
//   if (token) platform::removeMonitor(*token);
[[nodiscard]] std::optional<EventMonitor> addGlobalMonitorForEvents(EventMask mask,
                                                                    GlobalEventHandler handler);
[[nodiscard]] std::optional<EventMonitor> addLocalMonitorForEvents(EventMask mask,
                                                                   LocalEventHandler handler);
// Removing a monitor that is already gone does nothing.
void removeMonitor(const EventMonitor& monitor);

}  // namespace platform
