/*
 * Holds the calendars, events and access status that stores read, and tells every attached store
 * about each change. An access request is counted, settles the status at once and then hands the
 * completion to the reply delivery, so the status can change before the requester hears of it. One
 * atomic pointer decides which database user() returns.
 */
#include "eventkit/CalendarDatabase.h"

#include <algorithm>
#include <atomic>

#include "eventkit/EventStore.h"
#include "runloop/Check.h"

namespace platform::eventkit {
namespace {
// Null while no scoped database is installed; user() then falls back to its static one.
std::atomic<CalendarDatabase*> installed{nullptr};
}

CalendarDatabase::CalendarDatabase() = default;

CalendarDatabase::~CalendarDatabase() {
  // An unanswered request may own the only reference to a store's owner.
  answers_.discardHeld();
  // Comes after the discard because a store destroyed there still has to detach itself from this
  // list.
  PLATFORM_CHECK(stores_.empty());  // every store is closed before its database
}

CalendarDatabase& CalendarDatabase::user() {
  if (auto* database = installed.load()) return *database;
  static CalendarDatabase processDatabase;
  return processDatabase;
}

std::shared_ptr<const Calendar> CalendarDatabase::addCalendar(std::string title,
                                                              CoreGraphicsColor color) {
  auto calendar = std::make_shared<const Calendar>(
      Calendar{"calendar-" + std::to_string(nextCalendar_++), std::move(title), std::move(color)});
  calendars_.push_back(calendar);
  storesChanged();
  return calendar;
}

void CalendarDatabase::addEvent(Event event) {
  PLATFORM_CHECK(event.calendar != nullptr);
  events_.push_back(std::move(event));
  storesChanged();
}

void CalendarDatabase::removeAllEvents() {
  events_.clear();
  storesChanged();
}

void CalendarDatabase::detach(EventStore* store) {
  std::erase(stores_, store);
}

void CalendarDatabase::request(Path path, AccessCompletion completion) {
  ++(path == Path::fullAccess ? fullAccessRequests_ : eventAccessRequests_);
  // Copied now, so a later setAccessAnswer() does not alter a request already made.
  AccessAnswer given = answer_;
  if (!given.errorDescription)
    status_ = given.granted ? AuthorizationStatus::fullAccess : AuthorizationStatus::denied;
  // A failed full-access request carries no verdict, only the error.
  if (path == Path::fullAccess && given.errorDescription) given.granted = false;
  // The lambda owns the completion and the answer, since it can run after this method has
  // returned.
  answers_.send([given, completion = std::move(completion)] { completion(given); });
}

void CalendarDatabase::storesChanged() {
  for (auto* store : stores_) store->postChanged();
}

// database_ is declared before previous_, so it is fully built when its address is installed.
ScopedCalendarDatabase::ScopedCalendarDatabase() : previous_(installed.exchange(&database_)) {}

ScopedCalendarDatabase::~ScopedCalendarDatabase() {
  // Runs before database_ is destroyed, as members go after the destructor's body. Nested scopes
  // must end in reverse order.
  installed.store(previous_);
}

}  // namespace platform::eventkit
