#pragma once

#include <functional>
#include <string>

#include "core/OverlayState.h"
#include "ui/View.h"

namespace brimlet {

// The expanded panel's task section: "Orby Tasks" with the count of all of the model's tasks,
// over a horizontally scrolling grid (at most 222 × 56) of chips for the first eight, in two
// rows filled column by column. A tap on a chip calls `onTaskTapped` with its task's id.
// Main thread only.
struct TaskSectionView {
  // The maximum number of chips shown; the count in the header includes every task.
  static constexpr std::size_t maximumChips = 8;

  OverlayState& state;
  std::function<void(const std::string&)> onTaskTapped;

  platform::ui::View body() const;

 private:
  platform::ui::View header() const;
  platform::ui::View grid() const;
};

}  // namespace brimlet
