#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eventkit/AccessAnswer.h"
#include "eventkit/Event.h"
#include "runloop/ReplyDelivery.h"

namespace platform::eventkit {

class CalendarFolder;
class EventStore;
class FolderWatch;

// The user's calendar data as every EventStore of the process sees it, and the user's
// answers to access requests. It comes in two kinds:
// - scripted: tests fill it and script the answers; the user answers a request at once, as
//   scripted, and grants access unless told otherwise;
// - the desktop's (the process's own, and what ScopedCalendarDatabase(ofDesktop) installs):
//   calendars and answers are the files of the desktop-state folder's calendar folder
//   (CalendarFolder.h), read afresh at every query. A request is answered at once by the
//   answer written there; while the user has not been asked, requests wait, as a prompt does,
//   until a "granted" or "denied" is written.
//
// Events keep the order they were added in, or the folder's order ("store order"). Every change
// (a scripted one, or a change to the folder's files while a store is open) makes each store
// of the database post its changed notification. An answer reaches the requester on the
// database's own background thread, or, when held, on the main thread once a test releases
// it. Stores must close before their database.
//
// Threading: main thread only; answers arrive as described above.
class CalendarDatabase {
 public:
  struct Desktop {};
  static constexpr Desktop ofDesktop{};

  // A scripted database, empty.
  CalendarDatabase();
  // The desktop's database, in the desktop-state folder as it is named now.
  explicit CalendarDatabase(Desktop);
  ~CalendarDatabase();
  CalendarDatabase(const CalendarDatabase&) = delete;
  CalendarDatabase& operator=(const CalendarDatabase&) = delete;

  // The database installed by ScopedCalendarDatabase, else the process's own, the desktop's.
  static CalendarDatabase& user();

  // Scripting; scripted databases only.
  std::shared_ptr<const Calendar> addCalendar(std::string title, CoreGraphicsColor color);
  // Appends `event` in store order; its calendar must be set.
  void addEvent(Event event);
  void removeAllEvents();
  void setAccessAnswer(AccessAnswer answer);

  // The events that may overlap [start, end), in store order: all of a scripted database's,
  // the occurrences in the window of the desktop's.
  std::vector<Event> eventsNear(Date start, Date end);

  ReplyDelivery& answerDelivery() { return answers_; }

  AuthorizationStatus authorizationStatus() const;
  int fullAccessRequestCount() const { return fullAccessRequests_; }
  int eventAccessRequestCount() const { return eventAccessRequests_; }

 private:
  friend class EventStore;
  enum class Path { fullAccess, eventAccess };
  struct Waiting {
    Path path;
    AccessCompletion completion;
  };
  void attach(EventStore* store);
  void detach(EventStore* store);
  void request(Path path, AccessCompletion completion);
  void answer(Path path, AccessAnswer given, AccessCompletion completion);
  void storesChanged();
  void folderChanged();

  std::unique_ptr<CalendarFolder> folder_;  // set for the desktop's
  std::unique_ptr<FolderWatch> watch_;      // while a store of the desktop's is open
  std::vector<Waiting> waiting_;            // requests the user has not answered yet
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

// Installs a fresh database as CalendarDatabase::user() for the scope's lifetime: a scripted
// one, or the desktop's.
class ScopedCalendarDatabase {
 public:
  ScopedCalendarDatabase();
  explicit ScopedCalendarDatabase(CalendarDatabase::Desktop);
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
