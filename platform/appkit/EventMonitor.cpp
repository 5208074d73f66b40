/*
 * Keeps the process's event monitors and runs their handlers when an event is injected. The free
 * functions reach the one registry through a helper that checks for the main thread, which is why
 * the registry has no lock. An injected event first settles the pointer location, then goes to the
 * monitors of one scope, and only local monitors can change or swallow it. Refusals are consulted
 * when a monitor is added, so they leave installed ones alone.
 */
#include "appkit/EventMonitor.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "appkit/EventInjection.h"
#include "appkit/Pointer.h"
#include "runloop/Check.h"
#include "runloop/RunLoop.h"

namespace platform {

// The process's monitors, in installation order.
class EventMonitorRegistry {
 public:
  static EventMonitorRegistry& shared() {
    static EventMonitorRegistry registry;
    return registry;
  }

  std::optional<EventMonitor> add(EventMonitorScope scope, EventMask mask,
                                  GlobalEventHandler global, LocalEventHandler local) {
    // One shared bit refuses the whole monitor: with 0x2 refused, a request for 0x6 overlaps in
    // 0x2 and installs nothing.
    if ((refusedMask(scope) & mask) != 0) return std::nullopt;
    const std::uint64_t id = nextId_++;
    // Only the handler of the entry's own scope is set. Shared ownership lets the copies in
    // deliver keep a handler alive while it removes its own monitor.
    entries_.push_back(Entry{id, scope, mask,
                             std::make_shared<const GlobalEventHandler>(std::move(global)),
                             std::make_shared<const LocalEventHandler>(std::move(local))});
    return EventMonitor(id);
  }

  void remove(const EventMonitor& monitor) {
    std::erase_if(entries_, [&](const Entry& e) { return e.id == monitor.id_; });
  }

  std::optional<Event> deliver(const Event& event, EventMonitorScope scope) {
    // Handlers may add or remove monitors, so walk a snapshot and re-check each one.
    std::vector<Entry> matching;
    // A monitor added by a handler is not in this snapshot, so it first sees the next event.
    for (const Entry& e : entries_)
      if (e.scope == scope && (e.mask & eventMaskFor(event.type)) != 0) matching.push_back(e);
    std::optional<Event> passed = event;
    for (const Entry& e : matching) {
      if (!isInstalled(e.id)) continue;
      if (scope == EventMonitorScope::global) {
        (*e.global)(event);
        continue;
      }
      // The snapshot was matched on the original type, so a handler that changes the type does not
      // change which monitors run next.
      passed = (*e.local)(*passed);
      // An empty result must stop the loop, since the next handler call would dereference it.
      if (!passed) break;
    }
    if (scope == EventMonitorScope::global) return std::nullopt;
    return passed;
  }

  void refuse(EventMonitorScope scope, EventMask mask) {
    (scope == EventMonitorScope::global ? refusedGlobal_ : refusedLocal_) |= mask;
  }
  void allow() { refusedGlobal_ = refusedLocal_ = 0; }

  std::size_t count(EventMonitorScope scope, EventMask mask) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](auto& e) {
      return e.scope == scope && (e.mask & mask) != 0;
    }));
  }

  void reset() {
    entries_.clear();
    allow();
  }

 private:
  struct Entry {
    std::uint64_t id;
    EventMonitorScope scope;
    EventMask mask;
    std::shared_ptr<const GlobalEventHandler> global;
    std::shared_ptr<const LocalEventHandler> local;
  };

  EventMask refusedMask(EventMonitorScope scope) const {
    return scope == EventMonitorScope::global ? refusedGlobal_ : refusedLocal_;
  }
  bool isInstalled(std::uint64_t id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e.id == id; });
  }

  std::vector<Entry> entries_;
  // Keeps counting through reset(), so an old token cannot match a monitor installed later.
  std::uint64_t nextId_ = 1;
  EventMask refusedGlobal_ = 0;
  EventMask refusedLocal_ = 0;
};

namespace {

EventMonitorRegistry& registry() {
  PLATFORM_CHECK(RunLoop::main().isMainThread());
  return EventMonitorRegistry::shared();
}

}  // namespace

std::optional<EventMonitor> addGlobalMonitorForEvents(EventMask mask, GlobalEventHandler handler) {
  return registry().add(EventMonitorScope::global, mask, std::move(handler), nullptr);
}

std::optional<EventMonitor> addLocalMonitorForEvents(EventMask mask, LocalEventHandler handler) {
  return registry().add(EventMonitorScope::local, mask, nullptr, std::move(handler));
}

void removeMonitor(const EventMonitor& monitor) {
  registry().remove(monitor);
}

void locateAtPointer(Event& event) {
  if (event.type == EventType::keyDown) {
    event.locationInScreen = mouseLocation();
  } else {
    setMouseLocation(event.locationInScreen);
  }
}

std::optional<Event> injectEvent(Event event, EventDestination destination) {
  auto& monitors = registry();
  // Has to come before the copy below, because a key press gets its screen location here.
  locateAtPointer(event);
  if (destination == EventDestination::otherApplication) {
    event.locationInWindow = event.locationInScreen;  // sent to no window of ours
    return monitors.deliver(event, EventMonitorScope::global);
  }
  return monitors.deliver(event, EventMonitorScope::local);
}

void refuseMonitors(EventMonitorScope scope, EventMask mask) {
  registry().refuse(scope, mask);
}

void allowMonitors() {
  registry().allow();
}

std::size_t installedMonitorCount(EventMonitorScope scope, EventMask mask) {
  return registry().count(scope, mask);
}

void resetEventMonitors() {
  registry().reset();
}

}  // namespace platform
