#pragma once

#include "foundation/HourMinuteFormatter.h"
#include "ui/View.h"

namespace brimlet {

class OverlayState;

// The "Today" list of the expanded panel: a header and the first three of today's events, each
// a coloured dot, the start time ("HH:mm" local, in a 30-point box; left out for all-day
// events and for a start the calendar cannot read) and the title on one line. Nothing at all
// while the list is empty. Display only; reads `calendarEvents` alone. Main thread only.
struct CalendarSectionView {
  const OverlayState& state;

  platform::ui::View body() const;

  // Made once, on first use, and shared by every instance.
  static const platform::HourMinuteFormatter& timeFormatter();
};

}  // namespace brimlet
