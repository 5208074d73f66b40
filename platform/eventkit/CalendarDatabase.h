#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "eventkit/AccessAnswer.h"
#include "eventkit/Event.h"
#include "runloop/ReplyDelivery.h"

namespace platform::eventkit {

class EventStore;

// The user's calendar data as every EventStore of the process sees it, and the user's
// answers to access requests. Tests fill it and script the answers; a program starts with an
// empty database whose user grants access.
//
// Events keep the order they were added in ("store order"). Every change makes each store of
// the database post its changed notification. The user answers a request at once, as
// scripted; the answer reaches the requester on the database's own background thread, or,
// when held, on the main thread once a test releases it. Stores must close before their
// database.
//
// Threading: main thread only; answers arrive as described above.
class CalendarDatabase {
 public:
  CalendarDatabase();
  ~CalendarDatabase();
  CalendarDatabase(const CalendarDatabase&) = delete;
  CalendarDatabase& operator=(const CalendarDatabase&) = delete;

  // The database installed by ScopedCalendarDatabase, else the process's own.
  static CalendarDatabase& user();

  std::shared_ptr<const Calendar> addCalendar(std::string title, CoreGraphicsColor color);
  // Appends `event` in store order; its calendar must be set.
  void addEvent(Event event);
  void removeAllEvents();
  const std::vector<Event>& events() const { return events_; }

  void setAccessAnswer(AccessAnswer answer) { answer_ = std::move(answer); }
  ReplyDelivery& answerDelivery() { return answers_; }

  AuthorizationStatus authorizationStatus() const { return status_; }
  int fullAccessRequestCount() const { return fullAccessRequests_; }
  int eventAccessRequestCount() const { return eventAccessRequests_; }

 private:
  friend class EventStore;
  enum class Path { fullAccess, eventAccess };
  void attach(EventStore* store) { stores_.push_back(store); }
  void detach(EventStore* store);
  void request(Path path, AccessCompletion completion);
  void storesChanged();

  std::vector<std::shared_ptr<const Calendar>> calendars_;
  std::vector<Event> events_;
  std::vector<EventStore*> stores_;
  AccessAnswer answer_{true, std::nullopt};
  AuthorizationStatus status_ = AuthorizationStatus::notDetermined;
  int fullAccessRequests_ = 0;
  int eventAccessRequests_ = 0;
  int nextCalendar_ = 1;
  ReplyDelivery answers_{"platform.calendar-agent"};
};

// Installs a fresh database as CalendarDatabase::user() for the scope's lifetime.
class ScopedCalendarDatabase {
 public:
  ScopedCalendarDatabase();
  ~ScopedCalendarDatabase();
  ScopedCalendarDatabase(const ScopedCalendarDatabase&) = delete;
  ScopedCalendarDatabase& operator=(const ScopedCalendarDatabase&) = delete;
  CalendarDatabase& operator*() { return database_; }
  CalendarDatabase* operator->() { return &database_; }

 private:
  CalendarDatabase database_;
  CalendarDatabase* previous_;
};

}  // namespace platform::eventkit
