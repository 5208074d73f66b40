#pragma once

#include <string>

#include "foundation/Date.h"
#include "graphics/Color.h"

namespace brimlet {

// One of today's events as the overlay keeps it, identified by `id`. Built only by the
// calendar service's fetch, which also fills in a missing identifier or title; immutable once
// built. A plain value: any thread.
struct CalendarEvent {
  std::string id;
  std::string title;
  platform::Date startDate;
  platform::Date endDate;
  bool isAllDay = false;
  platform::Color calendarColor;

  bool operator==(const CalendarEvent&) const = default;
};

}  // namespace brimlet
