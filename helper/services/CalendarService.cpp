#include "services/CalendarService.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/OverlayState.h"
#include "foundation/LocalCalendar.h"
#include "foundation/OperatingSystemVersion.h"
#include "foundation/Uuid.h"
#include "io/DiagnosticLog.h"
#include "runloop/Check.h"
#include "runloop/MainTask.h"
#include "runloop/RunLoop.h"
#include "services/CalendarEvent.h"

namespace brimlet {
namespace {

using platform::eventkit::AccessAnswer;
using platform::eventkit::Event;
using platform::eventkit::EventStore;

constexpr double kRefreshSeconds = 300;
constexpr std::size_t kMaxEvents = 6;

const platform::DiagnosticLog log("[CalendarService] ");

void checkMainThread() {
  PLATFORM_CHECK(platform::RunLoop::main().isMainThread());
}

// An event without an identifier gets a new UUID at each fetch, so its entry compares unequal to
// the one built before. Without a calendar or a convertible colour, system blue is used.
CalendarEvent toCalendarEvent(const Event& event) {
  const auto color = event.calendar ? platform::platformColor(event.calendar->color) : std::nullopt;
  return CalendarEvent{
      event.eventIdentifier ? *event.eventIdentifier : platform::makeUuidString(),
      event.title ? *event.title : "Untitled",
      event.startDate,
      event.endDate,
      event.isAllDay,
      color.value_or(platform::Color::systemBlue()),
  };
}

}  // namespace

std::shared_ptr<CalendarService> CalendarService::create(OverlayState& state) {
  return std::shared_ptr<CalendarService>(new CalendarService(state));
}

// stop() checks the thread, so the last owner must let go on the main thread.
CalendarService::~CalendarService() {
  stop();
}

void CalendarService::start() {
  checkMainThread();
  requestAccess();
  // The service holds the timer and the observer, so a strong capture here would keep it alive
  // through its own callbacks.
  auto fetchIfAlive = [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->fetchLater();
  };
  if (!refreshTimer_) {
    refreshTimer_ = platform::RunLoop::main().scheduleTimer(
        platform::seconds(kRefreshSeconds), true, platform::RunLoopModes::common(), fetchIfAlive);
  }
  if (!storeObserver_) {
    storeObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        EventStore::kChangedNotification, &store_,
        [fetchIfAlive](const platform::Notification&) { fetchIfAlive(); });
  }
}

// Emptying both handles lets a later start() install them again.
void CalendarService::stop() {
  checkMainThread();
  if (refreshTimer_) refreshTimer_->invalidate();
  refreshTimer_.reset();
  if (storeObserver_) platform::NotificationCenter::defaultCenter().removeObserver(*storeObserver_);
  storeObserver_.reset();
}

void CalendarService::requestAccess() {
  log("requesting calendar access");
  // From macOS 14 on, reading events needs the full-access request.
  if (platform::isOperatingSystemAtLeast({14, 0, 0}))
    requestFullAccess();
  else
    requestEventAccess();
}

void CalendarService::requestFullAccess() {
  // The task that waits for the answer owns the service until the answer has been handled.
  platform::spawnMainTask([self = shared_from_this()]() -> platform::Task {
    self->store_.requestFullAccessToEvents([self](const AccessAnswer& answer) mutable {
      // Moved on, so the last owner is always let go on the main thread.
      platform::spawnMainTask([self = std::move(self), answer]() -> platform::Task {
        // A failed request carries no verdict: access stays missing.
        const bool granted = answer.granted && !answer.errorDescription;
        self->takeAnswer(granted, answer.errorDescription, "calendar full access ");
        co_return;
      });
    });
    co_return;
  });
}

void CalendarService::requestEventAccess() {
  store_.requestAccessToEvents([weak = weak_from_this()](const AccessAnswer& answer) {
    platform::spawnMainTask([weak, answer]() -> platform::Task {
      if (auto self = weak.lock())
        self->takeAnswer(answer.granted, answer.errorDescription, "calendar access ");
      co_return;
    });
  });
}

void CalendarService::takeAnswer(bool granted, const std::optional<std::string>& error,
                                 const char* verdictPrefix) {
  // Stored before the fetch, which reads it; a denial fetches too and so empties the list.
  granted_ = granted;
  if (error)
    log("calendar access request failed: " + *error);
  else
    log(verdictPrefix + std::string(granted ? "granted" : "denied"));
  fetchEvents();
}

void CalendarService::fetchLater() {
  platform::spawnMainTask([weak = weak_from_this()]() -> platform::Task {
    if (auto self = weak.lock()) self->fetchEvents();
    co_return;
  });
}

void CalendarService::fetchEvents() {
  checkMainThread();
  if (!granted_) {
    state_.calendarEvents = std::vector<CalendarEvent>{};
    return;
  }
  const platform::Date dayStart = platform::startOfLocalDay(platform::Date::now());
  const auto dayLater = platform::addingLocalDays(1, dayStart);
  // One calendar day is added, not 24 hours, so a 23- or 25-hour day is covered whole. The second
  // rounding matters where a clock change skips midnight: a day starting at 01:00 leads to 01:00
  // tomorrow, cut back to 00:00. If the addition fails, the range is empty.
  const platform::Date dayEnd = dayLater ? platform::startOfLocalDay(*dayLater) : dayStart;

  auto events = store_.events(store_.predicateForEvents(dayStart, dayEnd, std::nullopt));
  // Sorted before the cut, so nine events lose the three latest starts; equal starts keep the
  // store's order.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.startDate < b.startDate; });
  if (events.size() > kMaxEvents) events.resize(kMaxEvents);

  std::vector<CalendarEvent> today;
  today.reserve(events.size());
  for (const auto& event : events) today.push_back(toCalendarEvent(event));
  state_.calendarEvents = std::move(today);
  // The count is read back from the state because `today` has been moved from.
  log("loaded " + std::to_string(state_.calendarEvents().size()) + " calendar events");
}

}  // namespace brimlet
