/*
 * Serves calendar events and access answers either from scripted members or from a calendar
 * folder; a set folder_ selects the second kind throughout. Stores attach themselves and are told
 * of every change through storesChanged. An access request is counted, then answered through
 * answers_ or, while the folder holds no verdict, queued until folderChanged finds one.
 * ScopedCalendarDatabase swaps the database that user() returns.
 */
#include "eventkit/CalendarDatabase.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "eventkit/CalendarFolder.h"
#include "eventkit/EventStore.h"
#include "eventkit/FolderWatch.h"
#include "runloop/Check.h"

namespace platform::eventkit {
namespace {
// Null means that no scope is active and user() falls back to the process's own database.
std::atomic<CalendarDatabase*> installed{nullptr};
}

CalendarDatabase::CalendarDatabase() = default;

CalendarDatabase::CalendarDatabase(Desktop) : folder_(std::make_unique<CalendarFolder>()) {}

CalendarDatabase::~CalendarDatabase() {
  // An unanswered request may own the only reference to a store's owner.
  answers_.discardHeld();
  // Moved to a local first, so waiting_ is already empty while the completions and whatever they
  // own are destroyed. This must precede the check, as that may close the last stores.
  std::vector<Waiting> unanswered = std::move(waiting_);
  unanswered.clear();
  PLATFORM_CHECK(stores_.empty());  // every store is closed before its database
}

CalendarDatabase& CalendarDatabase::user() {
  if (auto* database = installed.load()) return *database;
  static CalendarDatabase processDatabase{ofDesktop};
  return processDatabase;
}

std::shared_ptr<const Calendar> CalendarDatabase::addCalendar(std::string title,
                                                              CoreGraphicsColor color) {
  PLATFORM_CHECK(!folder_);  // the desktop's calendars are its files
  // The counter only goes up, so ids stay unique within a database: "calendar-1", then
  // "calendar-2".
  auto calendar = std::make_shared<const Calendar>(
      Calendar{"calendar-" + std::to_string(nextCalendar_++), std::move(title), std::move(color)});
  calendars_.push_back(calendar);
  storesChanged();
  return calendar;
}

void CalendarDatabase::addEvent(Event event) {
  PLATFORM_CHECK(!folder_);
  PLATFORM_CHECK(event.calendar != nullptr);
  events_.push_back(std::move(event));
  storesChanged();
}

void CalendarDatabase::removeAllEvents() {
  PLATFORM_CHECK(!folder_);
  events_.clear();
  storesChanged();
}

// Affects later requests only: status_ stays as it is until one is made.
void CalendarDatabase::setAccessAnswer(AccessAnswer answer) {
  PLATFORM_CHECK(!folder_);  // the desktop's user answers in its access file
  answer_ = std::move(answer);
}

std::vector<Event> CalendarDatabase::eventsNear(Date start, Date end) {
  if (folder_) return folder_->events(start, end);
  return events_;
}

AuthorizationStatus CalendarDatabase::authorizationStatus() const {
  return folder_ ? folder_->access() : status_;
}

void CalendarDatabase::attach(EventStore* store) {
  stores_.push_back(store);
  // The first store starts the watch and later ones share it; detach ends it with the last store.
  if (folder_ && !watch_)
    watch_ = std::make_unique<FolderWatch>(folder_->path(), [this] { folderChanged(); });
}

void CalendarDatabase::detach(EventStore* store) {
  std::erase(stores_, store);
  if (stores_.empty()) watch_.reset();
}

void CalendarDatabase::request(Path path, AccessCompletion completion) {
  ++(path == Path::fullAccess ? fullAccessRequests_ : eventAccessRequests_);
  if (folder_) {
    const auto status = folder_->access();
    if (status == AuthorizationStatus::notDetermined)
      waiting_.push_back(Waiting{path, std::move(completion)});
    else
      answer(path, {status == AuthorizationStatus::fullAccess, std::nullopt},
             std::move(completion));
    return;
  }
  // A scripted error leaves status_ unchanged; without one, the status is already updated when the
  // completion runs.
  AccessAnswer given = answer_;
  if (!given.errorDescription)
    status_ = given.granted ? AuthorizationStatus::fullAccess : AuthorizationStatus::denied;
  answer(path, std::move(given), std::move(completion));
}

// Given {true, "x"}, a full-access request receives false with "x", while an event-access request
// receives true with "x".
void CalendarDatabase::answer(Path path, AccessAnswer given, AccessCompletion completion) {
  // A failed full-access request carries no verdict, only the error.
  if (path == Path::fullAccess && given.errorDescription) given.granted = false;
  answers_.send([given, completion = std::move(completion)] { completion(given); });
}

void CalendarDatabase::storesChanged() {
  // The loop walks stores_ directly, so no store may attach or detach during postChanged.
  for (auto* store : stores_) store->postChanged();
}

void CalendarDatabase::folderChanged() {
  const auto status = folder_->access();
  if (status != AuthorizationStatus::notDetermined) {
    // The exchange empties the queue before anything is sent, so each waiting request is answered
    // once.
    for (auto& waiting : std::exchange(waiting_, {}))
      answer(waiting.path, {status == AuthorizationStatus::fullAccess, std::nullopt},
             std::move(waiting.completion));
  }
  storesChanged();
}

// database_ is declared before previous_, so it is fully built before its address is published.
ScopedCalendarDatabase::ScopedCalendarDatabase() : previous_(installed.exchange(&database_)) {}

ScopedCalendarDatabase::ScopedCalendarDatabase(CalendarDatabase::Desktop desktop)
    : database_(desktop), previous_(installed.exchange(&database_)) {}

ScopedCalendarDatabase::~ScopedCalendarDatabase() {
  // Runs before database_ is destroyed, so user() stops returning it first. Nested scopes must end
  // in reverse order for the right one to come back.
  installed.store(previous_);
}

}  // namespace platform::eventkit
