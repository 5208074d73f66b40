/*
 * Gives callers a view of the shared calendar database, filtered by time and by calendar. A store
 * attaches itself on construction and detaches on destruction. Access requests are passed on with
 * the path they came by; a fetch checks the authorization first, then narrows what the database
 * returns.
 */
#include "eventkit/EventStore.h"

#include <algorithm>

#include "eventkit/CalendarDatabase.h"
#include "foundation/OperatingSystemVersion.h"
#include "runloop/Check.h"
#include "runloop/NotificationCenter.h"

namespace platform::eventkit {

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
  // No list at all means every calendar, while an empty list matches none.
  return Predicate{start, end, std::move(calendars)};
}

std::vector<Event> EventStore::events(const Predicate& predicate) const {
  std::vector<Event> matching;
  if (database_->authorizationStatus() != AuthorizationStatus::fullAccess) return matching;
  for (auto& event : database_->eventsNear(predicate.start, predicate.end)) {
    // Calendars are told apart by identifier: the desktop's are made afresh at every read.
    const bool inCalendars =
        !predicate.calendars ||
        std::any_of(predicate.calendars->begin(), predicate.calendars->end(),
                    [&event](const std::shared_ptr<const Calendar>& calendar) {
                      return calendar->calendarIdentifier == event.calendar->calendarIdentifier;
                    });
    // The database answers only roughly, so the exact test is made here. For a window from 10:00
    // to 11:00, an event from 09:00 to 10:00 is dropped and one of no length at 10:00 stays.
    if (overlaps(event, predicate.start, predicate.end) && inCalendars)
      matching.push_back(std::move(event));
  }
  return matching;
}

void EventStore::postChanged() {
  NotificationCenter::defaultCenter().post(Notification{kChangedNotification, this, {}});
}

}  // namespace platform::eventkit
