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

}  // namespace platform::eventkit
