/*
 * Turns the model's calendar events into a short list. `body` stops early on an empty list and
 * otherwise stacks the header over one `eventRow` for each event it shows. Events appear in the
 * order the model holds them, since nothing is sorted or filtered by date here. The rows take
 * their start times from one shared formatter.
 */
#include "views/CalendarSectionView.h"

#include <algorithm>
#include <span>

#include "core/OverlayState.h"

namespace brimlet {

using namespace platform::ui;
using platform::Color;

namespace {

constexpr std::size_t kShownEvents = 3;

View header() {
  return HStack(VerticalAlignment::center, 4.0,
                {Symbol("calendar")
                     .font(Font::system(8, FontWeight::medium))
                     .foregroundStyle(Color::white(0.3)),
                 Text("Today")
                     .font(Font::system(9, FontWeight::medium, FontDesign::rounded))
                     .foregroundStyle(Color::white(0.3))});
}

View eventRow(const CalendarEvent& event) {
  // An all-day event skips the formatter, whose own result is optional too, so the single
  // `has_value` test below covers both reasons for a missing time.
  const auto startTime =
      event.isAllDay ? std::nullopt : CalendarSectionView::timeFormatter().string(event.startDate);
  return HStack(VerticalAlignment::center, 6.0,
                {Circle().fill(event.calendarColor).frame(4, 4).named("dot"),
                 If(startTime.has_value(),
                    [&] {
                      // The dereference relies on `If` calling this builder only when its
                      // condition holds.
                      return Text(*startTime)
                          .font(Font::system(9, FontWeight::medium, FontDesign::monospaced))
                          .foregroundStyle(Color::white(0.35))
                          .frame({.width = 30, .alignment = Alignment::leading})
                          .named("startTime");
                    }),
                 Text(event.title)
                     .font(Font::system(10))
                     .foregroundStyle(Color::white(0.6))
                     .lineLimit(1)
                     .named("eventTitle"),
                 Spacer(0)})
      .named("eventRow");
}

}  // namespace

const platform::HourMinuteFormatter& CalendarSectionView::timeFormatter() {
  static const platform::HourMinuteFormatter formatter;
  return formatter;
}

View CalendarSectionView::body() const {
  const auto& events = state.calendarEvents();
  if (events.empty()) return EmptyView();
  // `first` needs a count no larger than the span, hence the minimum: 2 events give 2 rows, 5 give
  // the first 3. The span views the model's list without copying it. Rows are identified by event
  // id rather than by position.
  const auto shown = std::span(events).first(std::min(events.size(), kShownEvents));
  return VStack(HorizontalAlignment::leading, 4.0,
                {header(), ForEach(
                               shown, [](const CalendarEvent& e) { return e.id; }, eventRow)});
}

}  // namespace brimlet
