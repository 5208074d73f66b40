/*
 * Parses one iCalendar text with libical and expands its events into the occurrences that overlap
 * a window. Malformed text is refused first; then the calendar is made, the replaced occurrences
 * of the whole file are gathered, and only after that is each event expanded, since a replacement
 * may stand before or after its series. Times get their zone and become instants through one
 * helper, and occurrences are matched by instant. A malformation found at any step is thrown, so
 * the caller gets the file's events whole or not at all.
 */
#include "eventkit/ICalendarFile.h"

#include <libical/ical.h>
#include <pango/pango.h>

#include <strings.h>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

#include "foundation/LocalCalendar.h"

namespace platform::eventkit {
namespace {

// A rule that would go on past this many occurrences before the window is followed no
// further: no calendar a person keeps comes near it, and an absurd rule cannot stall a fetch.
constexpr int kMostOccurrencesFollowed = 100'000;

// Freeing the root frees the tree below it. Components and properties taken from the tree are
// borrowed and must not be used after the root is gone.
struct FreeComponent {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using OwnedComponent = std::unique_ptr<icalcomponent, FreeComponent>;

[[noreturn]] void malformed(const std::string& reason) {
  throw std::runtime_error(reason);
}

void useLibicalQuietly() {
  static std::once_flag once;
  // libical aborts on its own errors unless told otherwise; a bad file must only be refused.
  std::call_once(once, [] { icalerror_set_errors_are_fatal(0); });
}

// libical drops a property with an empty value and leaves this error in its place; RFC 5545
// allows empty text ("DESCRIPTION:" is common in exports), so it is no malformation.
constexpr std::string_view kEmptyValueError = "No value for ";

bool isEmptyValueError(const char* error) {
  return std::string_view(error).starts_with(kEmptyValueError);
}

// Searches depth first, a component's own errors before those of its children, because libical
// leaves an error on the component where it arose. An error property without text still counts as
// an error.
std::optional<std::string> firstError(icalcomponent* component) {
  for (auto* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
       p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY)) {
    const char* error = icalproperty_get_xlicerror(p);
    if (!error || !isEmptyValueError(error)) return std::string(error ? error : "an error");
  }
  for (auto* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
       child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT)) {
    if (auto error = firstError(child)) return error;
  }
  return std::nullopt;
}

// The event's SUMMARY; an empty one stays empty, though libical drops it.
std::optional<std::string> summaryOf(icalcomponent* event) {
  if (const char* summary = icalcomponent_get_summary(event)) return std::string(summary);
  // The trailing space ends the property name, so an error about a longer name that begins with
  // SUMMARY does not match.
  const std::string dropped = std::string(kEmptyValueError) + "SUMMARY ";
  for (auto* p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY); p;
       p = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY)) {
    const char* error = icalproperty_get_xlicerror(p);
    if (error && std::string_view(error).starts_with(dropped)) return std::string();
  }
  return std::nullopt;
}

// Pango's colour names are CSS's, and it reads the hex forms too.
std::optional<CoreGraphicsColor> cssColor(const char* text) {
  PangoColor color{};
  guint16 alpha = 0xffff;
  if (!text || !pango_color_parse_with_alpha(&color, &alpha, text)) return std::nullopt;
  // Pango's channels run from 0 to 65535. The red of "#0A84FF" is read as 0x0A0A, which is 2570,
  // and 2570 / 65535 equals 10 / 255.
  return CoreGraphicsColor::rgb(color.red / 65535.0, color.green / 65535.0, color.blue / 65535.0,
                                alpha / 65535.0);
}

// Names are compared without regard to case, and a match that has no value does not end the
// search.
std::optional<std::string> xProperty(icalcomponent* component, const char* name) {
  for (auto* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
    if (const char* x = icalproperty_get_x_name(p); x && strcasecmp(x, name) == 0) {
      if (const char* value = icalproperty_get_x(p)) return std::string(value);
    }
  }
  return std::nullopt;
}

std::shared_ptr<const Calendar> calendarOf(icalcomponent* root, const std::string& identifier,
                                           const std::string& fallbackTitle) {
  std::optional<std::string> title;
  if (auto* name = icalcomponent_get_first_property(root, ICAL_NAME_PROPERTY))
    title = icalproperty_get_name(name);
  if (!title) title = xProperty(root, "X-WR-CALNAME");
  std::optional<CoreGraphicsColor> color;
  if (auto* property = icalcomponent_get_first_property(root, ICAL_COLOR_PROPERTY))
    color = cssColor(icalproperty_get_color(property));
  // This one object is shared by all events of the file, so title and colour must be settled
  // before the first event is expanded.
  return std::make_shared<const Calendar>(
      Calendar{identifier, title.value_or(fallbackTitle), color.value_or(defaultCalendarColor())});
}

// Times of one file: their zones and their instants.
class FileTimes {
 public:
  explicit FileTimes(icalcomponent* root) : root_(root) {}

  // `time`, a value of `property`, with the zone its TZID names.
  icaltimetype zoned(icalproperty* property, icaltimetype time) const {
    // A date names a day rather than an instant, and a UTC time is already complete, so a TZID
    // beside either is passed over.
    if (time.is_date || icaltime_is_utc(time)) return time;
    auto* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!tzid) return time;  // floating: local wherever it is read
    const char* name = icalparameter_get_tzid(tzid);
    if (!name) malformed("a time zone without a name");
    // The file's own definition comes first and wins over a system zone of the same name. The zone
    // found is borrowed from the file's tree or from libical, so a zoned time must not outlive the
    // root.
    icaltimezone* zone = icalcomponent_get_timezone(root_, name);
    if (!zone) zone = icaltimezone_get_builtin_timezone_from_tzid(name);
    if (!zone) zone = icaltimezone_get_builtin_timezone(name);
    if (!zone) malformed(std::string("unknown time zone \"") + name + "\"");
    time.zone = zone;
    return time;
  }

  // Times with a zone, UTC among them, are converted by libical. Dates and floating times are
  // taken as local wall time, a date at 00:00, and a wall time that has no instant refuses the
  // file.
  static Date instant(const icaltimetype& time) {
    if (!time.is_date && time.zone)
      return Date::fromUnix(static_cast<double>(icaltime_as_timet_with_zone(time, time.zone)));
    const LocalWallTime wall{time.year,
                             time.month,
                             time.day,
                             time.is_date ? 0 : time.hour,
                             time.is_date ? 0 : time.minute,
                             time.is_date ? 0 : time.second};
    const auto local = dateOfLocalWallTime(wall);
    if (!local) malformed("a time out of range");
    return *local;
  }

  // "20260610T070000Z"
  static std::string utcStamp(Date date) {
    const auto seconds = static_cast<time_t>(date.unixSeconds());
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char text[64];
    // The tm fields count years from 1900 and months from 0: June 2026 is held as 126 and 5 and
    // printed as 202606.
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
  }

 private:
  icalcomponent* root_;
};

// Takes the getter as an argument so that starts, ends, exclusions and recurrence ids all get
// their zone by the same rules; instants compared later depend on that.
icaltimetype propertyTime(icalproperty* property, icaltimetype (*get)(const icalproperty*),
                          const FileTimes& times) {
  return times.zoned(property, get(property));
}

// How long each occurrence lasts: whole days for an all-day event, else seconds.
struct Length {
  // Days are kept apart from seconds because a local day on which the clocks change is not 86400
  // seconds long.
  int days = 0;
  double seconds = 0;
};

// DTEND is preferred to DURATION. With neither, an all-day event lasts one day and a timed event
// no time at all.
Length lengthOf(icalcomponent* event, const icaltimetype& start, const FileTimes& times) {
  if (auto* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
    const icaltimetype until = propertyTime(end, icalproperty_get_dtend, times);
    if (start.is_date) {
      // Dates without a zone convert as UTC midnights: their difference is whole days.
      icaltimetype untilDay = until;
      untilDay.is_date = 1;
      // The end date is exclusive: from 20260610 to 20260612 is 172800 seconds, hence 2 days, the
      // 10th and the 11th.
      const auto days = (icaltime_as_timet(untilDay) - icaltime_as_timet(start)) / 86400;
      if (days < 0) malformed("an event ends before it starts");
      return Length{static_cast<int>(days), 0};
    }
    // The difference is taken between instants, so start and end may be in different zones and the
    // length is the time that really passes.
    const double seconds =
        FileTimes::instant(until).sinceReferenceDate - FileTimes::instant(start).sinceReferenceDate;
    if (seconds < 0) malformed("an event ends before it starts");
    return Length{0, seconds};
  }
  if (auto* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
    const icaldurationtype d = icalproperty_get_duration(duration);
    if (d.is_neg) malformed("an event ends before it starts");
    if (start.is_date) return Length{static_cast<int>(d.weeks * 7 + d.days), 0};
    return Length{0, static_cast<double>(icaldurationtype_as_int(d))};
  }
  return start.is_date ? Length{1, 0} : Length{0, 0};
}

// What an event's occurrences are made into, with the window they must overlap.
struct Reading {
  std::shared_ptr<const Calendar> calendar;
  Date windowStart;
  Date windowEnd;
  // Not owned; the vector must stay in place while events are being expanded.
  std::vector<Event>* out;
};

// Names an occurrence by the UID of its series and the instant at which the series put it, not the
// one it was moved to. The defaulted comparison gives the order that std::set needs.
struct Replacement {
  std::string uid;
  Date original;
  auto operator<=>(const Replacement&) const = default;
};

// Expands a single event. The constructor reads what all its occurrences have in common, then the
// reader calls either addReplacement or addSeries. The times, the reading and the replaced set are
// held by reference and must outlive the object.
class EventOccurrences {
 public:
  EventOccurrences(icalcomponent* event, const FileTimes& times, const Reading& reading,
                   const std::set<Replacement>& replaced)
      : event_(event), times_(times), reading_(reading), replaced_(replaced) {
    auto* dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!dtstart) malformed("an event has no start");
    start_ = propertyTime(dtstart, icalproperty_get_dtstart, times);
    if (icaltime_is_null_time(start_) || !icaltime_is_valid_time(start_))
      malformed("an event has no valid start");
    // Needs the checked start: its date flag decides whether the length is counted in days or
    // seconds.
    length_ = lengthOf(event, start_, times);
    if (const char* uid = icalcomponent_get_uid(event)) uid_ = uid;
    title_ = summaryOf(event);
    for (auto* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
      excluded_.push_back(propertyTime(p, icalproperty_get_exdate, times));
  }

  // A replacement: one occurrence of another event, moved or changed.
  void addReplacement(icalproperty* recurrenceId) {
    const Date original =
        FileTimes::instant(propertyTime(recurrenceId, icalproperty_get_recurrenceid, times_));
    // Goes straight to add(), because consider() would find this very occurrence in the replaced
    // set and drop it. One moved from 07:00 to 09:00 UTC keeps 07:00 in its identifier.
    add(start_, original);
  }

  void addSeries() {
    // Must be set before the first occurrence is added, since it decides whether identifiers carry
    // the original start.
    recurring_ = icalcomponent_get_first_property(event_, ICAL_RRULE_PROPERTY) ||
                 icalcomponent_get_first_property(event_, ICAL_RDATE_PROPERTY);
    // The start counts even if no rule yields it; when a rule does yield it again, consider()
    // drops the second one.
    consider(start_);
    for (auto* p = icalcomponent_get_first_property(event_, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(event_, ICAL_RRULE_PROPERTY))
      follow(icalproperty_get_rrule(p));
    for (auto* p = icalcomponent_get_first_property(event_, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event_, ICAL_RDATE_PROPERTY)) {
      const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
      consider(
          times_.zoned(p, icaltime_is_null_time(value.time) ? value.period.start : value.time));
    }
  }

 private:
  void follow(const icalrecurrencetype& rule) {
    std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> it(
        icalrecur_iterator_new(rule, start_), icalrecur_iterator_free);
    if (!it) malformed("a recurrence rule that cannot be followed");
    for (int n = 0; n < kMostOccurrencesFollowed; ++n) {
      // The iterator starts at the event's own start, so occurrences before the window use up the
      // limit too. They are still considered, as a long one may reach into the window.
      icaltimetype next = icalrecur_iterator_next(it.get());
      if (icaltime_is_null_time(next)) return;
      // The step keeps the wall time and zone of the start: a daily 09:00 in Berlin is 08:00 UTC
      // in winter and 07:00 UTC in summer.
      next.zone = start_.zone;
      next.is_date = start_.is_date;
      // Occurrences come in ascending order and the window excludes its end, so nothing after this
      // one can overlap.
      if (FileTimes::instant(next) >= reading_.windowEnd) return;
      consider(next);
    }
  }

  void consider(const icaltimetype& occurrence) {
    const Date original = FileTimes::instant(occurrence);
    // Start, rules and RDATEs may name the same instant; only the first is kept.
    if (!seen_.insert(original.sinceReferenceDate).second) return;
    if (isExcluded(occurrence, original)) return;
    if (uid_ && replaced_.contains(Replacement{*uid_, original})) return;
    add(occurrence, original);
  }

  bool isExcluded(const icaltimetype& occurrence, Date original) const {
    for (const auto& ex : excluded_) {
      // An EXDATE that is a date removes the occurrence of that day whatever its hour. One with a
      // time must be the same instant, though it may be written in another zone.
      if (ex.is_date ? icaltime_compare_date_only(ex, occurrence) == 0
                     : FileTimes::instant(ex) == original)
        return true;
    }
    return false;
  }

  void add(const icaltimetype& occurrence, Date original) {
    Event event;
    if (uid_) {
      std::string identifier = reading_.calendar->calendarIdentifier;
      identifier.append("/").append(*uid_);
      // With calendar "work.ics" and UID "a1", a single event becomes "work.ics/a1" and an
      // occurrence "work.ics/a1/20260610T070000Z". Testing recurring_ first also matters to
      // addSeries(): isReplacement() would move libical's property cursor on the event in the
      // middle of its RRULE and RDATE loops.
      if (recurring_ || isReplacement())
        identifier.append("/").append(FileTimes::utcStamp(original));
      event.eventIdentifier = std::move(identifier);
    }
    event.title = title_;
    event.startDate = FileTimes::instant(occurrence);
    if (occurrence.is_date) {
      icaltimetype end = occurrence;
      // Steps by calendar days, so an all-day event of one day ends at the next local midnight
      // even when that day has 23 or 25 hours.
      icaltime_adjust(&end, length_.days, 0, 0, 0);
      event.endDate = FileTimes::instant(end);
    } else {
      event.endDate = event.startDate.adding(length_.seconds);
    }
    event.isAllDay = occurrence.is_date != 0;
    event.calendar = reading_.calendar;
    if (overlaps(event, reading_.windowStart, reading_.windowEnd))
      reading_.out->push_back(std::move(event));
  }

  bool isReplacement() const {
    return icalcomponent_get_first_property(event_, ICAL_RECURRENCEID_PROPERTY) != nullptr;
  }

  icalcomponent* event_;
  const FileTimes& times_;
  const Reading& reading_;
  const std::set<Replacement>& replaced_;
  icaltimetype start_{};
  Length length_;
  // Without a UID the occurrences get no identifier and cannot be matched with replacements.
  std::optional<std::string> uid_;
  std::optional<std::string> title_;
  std::vector<icaltimetype> excluded_;
  std::set<double> seen_;
  bool recurring_ = false;
};

}  // namespace

CoreGraphicsColor defaultCalendarColor() {
  return CoreGraphicsColor::rgb(10 / 255.0, 132 / 255.0, 255 / 255.0);
}

CalendarFileContents readCalendarFile(std::string_view text, const std::string& identifier,
                                      const std::string& fallbackTitle, Date windowStart,
                                      Date windowEnd) {
  useLibicalQuietly();
  // The parser takes a C string, which would end at the first NUL and silently lose the rest.
  if (text.find('\0') != std::string_view::npos) malformed("holds a NUL byte");
  const std::string terminated(text);
  OwnedComponent root(icalparser_parse_string(terminated.c_str()));
  if (!root) malformed("is not iCalendar");
  // Several components at the top level come back from libical under a root of another kind, which
  // is refused here as well.
  if (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT)
    malformed("does not hold exactly one VCALENDAR");
  if (auto error = firstError(root.get())) malformed(*error);

  CalendarFileContents contents{calendarOf(root.get(), identifier, fallbackTitle), {}};
  const FileTimes times(root.get());
  const Reading reading{contents.calendar, windowStart, windowEnd, &contents.events};

  // libical keeps the position of such a walk inside the component, so the events are gathered
  // first and both passes below run free of it.
  std::vector<icalcomponent*> events;
  for (auto* e = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT))
    events.push_back(e);
  std::set<Replacement> replaced;
  for (auto* event : events) {
    auto* recurrenceId = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
    const char* uid = icalcomponent_get_uid(event);
    // A replacement without a UID cannot be tied to a series; it hides nothing but is still
    // expanded below.
    if (recurrenceId && uid) {
      replaced.insert(Replacement{uid, FileTimes::instant(propertyTime(
                                           recurrenceId, icalproperty_get_recurrenceid, times))});
    }
  }
  for (auto* event : events) {
    EventOccurrences occurrences(event, times, reading, replaced);
    if (auto* recurrenceId = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
      occurrences.addReplacement(recurrenceId);
    else
      occurrences.addSeries();
  }
  return contents;
}

}  // namespace platform::eventkit
