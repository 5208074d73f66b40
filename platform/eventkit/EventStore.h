#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "eventkit/AccessAnswer.h"
#include "eventkit/Event.h"

namespace platform::eventkit {

class CalendarDatabase;

// A connection to the user's calendar database (CalendarDatabase::user() when made).
//
// Access: `requestFullAccessToEvents` exists from macOS 14 on; before it, access to events
// is asked with `requestAccessToEvents`. Either completion runs once, on any thread. Until
// access has been granted the store shows no events.
//
// Whenever the database changes, the store posts kChangedNotification on the default
// notification centre with itself as sender.
//
// Threading: main thread only, except for the completions.
class EventStore {
 public:
  static constexpr const char* kChangedNotification = "EKEventStoreChangedNotification";

  EventStore();
  ~EventStore();
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  void requestFullAccessToEvents(AccessCompletion completion);
  void requestAccessToEvents(AccessCompletion completion);

  // Events that overlap [start, end), in the given calendars, or all when none are given.
  struct Predicate {
    Date start;
    Date end;
    std::optional<std::vector<std::shared_ptr<const Calendar>>> calendars;
  };
  Predicate predicateForEvents(
      Date start, Date end,
      std::optional<std::vector<std::shared_ptr<const Calendar>>> calendars) const;
  // The matching events in store order.
  std::vector<Event> events(const Predicate& predicate) const;

 private:
  friend class CalendarDatabase;
  void postChanged();

  CalendarDatabase* database_;
};

}  // namespace platform::eventkit
