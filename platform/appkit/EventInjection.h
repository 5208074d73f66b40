#pragma once

#include <cstddef>
#include <optional>

#include "appkit/Event.h"

namespace platform {

// How tests drive the event-monitor stand-in (appkit/EventMonitor.h). Main thread only.

enum class EventMonitorScope { global, local };

// Whose window an injected event goes to.
enum class EventDestination {
  otherApplication,  // seen by global monitors only
  thisApplication,   // seen by local monitors only
};

// Delivers `event` to the monitors only, with the destination given rather than found from
// the windows (`postEvent` in appkit/EventRouting.h finds it). Every event type but a key press
// first moves the pointer to the event's location (`setMouseLocation`); a key press takes the
// pointer's current location. Then the monitors of the destination's scope whose mask holds the
// event's type run at once, in the order they were installed; each local monitor gets what the one
// before it passed on. A monitor removed by an earlier handler of the same event is skipped.
// Another application's event carries its screen location as its window location.
// Returns what reaches this application's windows: none for another application's event, or
// when a local monitor swallowed it.
std::optional<Event> injectEvent(Event event, EventDestination destination);

// That first step alone: a key press takes the pointer's location, any other event moves the
// pointer to its own.
void locateAtPointer(Event& event);

// From now on the platform refuses monitors of `scope` whose mask shares a bit with `mask`.
void refuseMonitors(EventMonitorScope scope, EventMask mask);
// Lifts every refusal; installed monitors stay.
void allowMonitors();

// The installed monitors of `scope` whose mask shares a bit with `mask`.
std::size_t installedMonitorCount(EventMonitorScope scope, EventMask mask);

// Removes every monitor and lifts every refusal, for the next test.
void resetEventMonitors();

}  // namespace platform
