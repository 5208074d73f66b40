#pragma once

#include <functional>

#include "core/TaskSummary.h"
#include "ui/View.h"

namespace brimlet {

// One host task as a 104-point capsule in the expanded panel's task grid: a bolt in a pulsing
// halo, the title, a live badge and a progress bar while the task runs; a faint check mark
// otherwise. Hovering brightens the capsule over 0.12 s; a single tap anywhere on it runs
// `onTap`. The halo pulses only if the task was running when the chip appeared.
// Main thread only.
struct TaskChipView {
  TaskSummary task;
  std::function<void()> onTap;

  platform::ui::View body() const;

 private:
  platform::ui::View title() const;
  platform::ui::View statusIndicator(bool pulsePhase) const;
  platform::ui::View statusBadge() const;
  platform::ui::View progressBar() const;
  platform::ui::View background(bool isHovered) const;
  platform::ui::Paint backgroundFill(bool isHovered) const;
  platform::Color chipBorder(bool isHovered) const;
};

}  // namespace brimlet
