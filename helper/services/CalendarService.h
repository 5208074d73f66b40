#pragma once

#include <memory>
#include <optional>
#include <string>

#include "eventkit/EventStore.h"
#include "runloop/NotificationCenter.h"
#include "runloop/Timer.h"

namespace brimlet {

class OverlayState;

// Keeps today's events from all the user's calendars in `OverlayState::calendarEvents`: at
// most six, the earliest start first. Every `start()` asks for calendar access; the answer
// brings the first fetch, and the 300 s refresh timer and the store-changed observer bring
// the later ones. While access is missing every fetch writes an empty list.
//
//   calendarService_ = CalendarService::create(state);
//   calendarService_->start();  // on every "activate"; stop() on an immediate termination
//
// Made shared: on macOS 14 and later the access request keeps the service alive until its
// answer, every other callback holds it weakly. The state must outlive the service.
//
// Threading: main thread only; store answers, ticks and notifications hop to the main thread.
class CalendarService : public std::enable_shared_from_this<CalendarService> {
 public:
  static std::shared_ptr<CalendarService> create(OverlayState& state);
  ~CalendarService();
  CalendarService(const CalendarService&) = delete;
  CalendarService& operator=(const CalendarService&) = delete;

  void start();
  // Removes the timer and the observer; access and the events already shown stay.
  void stop();
  // Reads today's events into the state; the service calls it on every answer, tick and
  // store change.
  void fetchEvents();

 private:
  explicit CalendarService(OverlayState& state) : state_(state) {}
  void requestAccess();
  void requestFullAccess();
  void requestEventAccess();
  void takeAnswer(bool granted, const std::optional<std::string>& error, const char* verdictPrefix);
  void fetchLater();

  OverlayState& state_;
  platform::eventkit::EventStore store_;
  std::optional<platform::Timer> refreshTimer_;
  std::optional<platform::ObserverToken> storeObserver_;
  bool granted_ = false;
};

}  // namespace brimlet
