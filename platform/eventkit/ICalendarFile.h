#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eventkit/Event.h"
#include "foundation/Date.h"
#include "graphics/CoreGraphicsColor.h"

namespace platform::eventkit {

// The colour of a calendar whose file gives none or one that cannot be read: #0A84FF, the
// platform's blue.
CoreGraphicsColor defaultCalendarColor();

// One calendar as an iCalendar file (RFC 5545) keeps it, with the events of a window.
struct CalendarFileContents {
  std::shared_ptr<const Calendar> calendar;
  // The occurrences that overlap the window as Event::overlaps says, in the file's order of
  // events, each event's occurrences earliest first.
  std::vector<Event> events;
};

// Reads the calendar `text` (parsed with libical) whose identifier is `identifier`:
// - its title is the calendar's NAME (RFC 7986), else X-WR-CALNAME, else `fallbackTitle`; its
//   colour is its COLOR, a CSS colour name or hex form, else defaultCalendarColor();
// - an event's occurrences are its start, those of its RRULEs and its RDATEs, less its EXDATEs
//   and those that an event of the same UID with a RECURRENCE-ID replaces;
// - times with a TZID are in that zone (the file's VTIMEZONE, else the system's zone of that
//   name), UTC times are UTC, floating times and dates are local (the TZ variable); an all-day
//   event runs from local midnight of its first day to local midnight after its last;
// - an event's identifier is the identifier, a slash and its UID, and for an occurrence of a
//   recurring event a slash and its original start in UTC ("20260610T070000Z"), so that an
//   occurrence and its replacement share it; an event without UID has none.
// Throws std::runtime_error with the reason when `text` is no well-formed calendar: it does not
// parse, libical finds errors in it, or an event has no start, ends before it starts or names
// an unknown time zone. Main thread only (libical's zone cache).
CalendarFileContents readCalendarFile(std::string_view text, const std::string& identifier,
                                      const std::string& fallbackTitle, Date windowStart,
                                      Date windowEnd);

}  // namespace platform::eventkit
