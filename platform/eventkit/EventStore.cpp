/*
 * Filters a calendar database's events through a predicate, and passes access requests to the
 * database and its changes on to observers. A store attaches itself when made and detaches when
 * destroyed; in between the database calls postChanged() on it. It keeps no events itself, so each
 * query reads the current status and list.
 */
#include "eventkit/EventStore.h"

#include <algorithm>

#include "eventkit/CalendarDatabase.h"
#include "foundation/OperatingSystemVersion.h"
#include "runloop/Check.h"
#include "runloop/NotificationCenter.h"

namespace platform::eventkit {

// The database is picked once, here; one installed later does not affect this store.
EventStore::EventStore() : database_(&CalendarDatabase::user()) {
  database_->attach(this);
}

EventStore::~EventStore() {
  database_->detach(this);
}

void EventStore::requestFullAccessToEvents(AccessCompletion completion) {
  PLATFORM_CHECK(isOperatingSystemAtLeast({14, 0, 0}));  // the call exists from macOS 14 on
  database_->request(CalendarDatabase::Path::fullAccess, std::move(completion));
}

void EventStore::requestAccessToEvents(AccessCompletion completion) {
  database_->request(CalendarDatabase::Path::eventAccess, std::move(completion));
}

EventStore::Predicate EventStore::predicateForEvents(
    Date start, Date end,
    std::optional<std::vector<std::shared_ptr<const Calendar>>> calendars) const {
  return Predicate{start, end, std::move(calendars)};
}

std::vector<Event> EventStore::events(const Predicate& predicate) const {
  std::vector<Event> matching;
  if (database_->authorizationStatus() != AuthorizationStatus::fullAccess) return matching;
  // For a window of hours 0 to 24, an event from -2 to 0 is left out, one from 0 to 0 counts
  // through its start, and one starting at 24 fails the first test.
  for (const auto& event : database_->events()) {
    // An event of no length counts where it stands.
    const bool overlaps = event.startDate < predicate.end &&
                          (event.endDate > predicate.start || event.startDate >= predicate.start);
    // Calendars match by pointer, not by content. An empty list matches nothing, whereas no list
    // matches every calendar.
    const bool inCalendars =
        !predicate.calendars || std::find(predicate.calendars->begin(), predicate.calendars->end(),
                                          event.calendar) != predicate.calendars->end();
    if (overlaps && inCalendars) matching.push_back(event);
  }
  return matching;
}

void EventStore::postChanged() {
  NotificationCenter::defaultCenter().post(Notification{kChangedNotification, this, {}});
}

}  // namespace platform::eventkit
