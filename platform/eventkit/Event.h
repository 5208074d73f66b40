#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/Date.h"
#include "graphics/CoreGraphicsColor.h"

namespace platform::eventkit {

// One of the user's calendars. Shared, immutable once made; any thread.
struct Calendar {
  std::string calendarIdentifier;
  std::string title;
  CoreGraphicsColor color;
};

// One event as the store hands it out. Identifier and title may be missing; every event has
// its dates and its calendar. A value type; any thread.
struct Event {
  std::optional<std::string> eventIdentifier;
  std::optional<std::string> title;
  Date startDate;
  Date endDate;
  bool isAllDay = false;
  std::shared_ptr<const Calendar> calendar;
};

// Whether `event` overlaps [start, end): it starts before the end and ends after the start; an
// event of no length counts where it stands.
inline bool overlaps(const Event& event, Date start, Date end) {
  return event.startDate < end && (event.endDate > start || event.startDate >= start);
}

}  // namespace platform::eventkit
