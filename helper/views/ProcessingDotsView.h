#pragma once

#include "graphics/Color.h"
#include "ui/View.h"

namespace brimlet {

// Three pulsing dots, 0.15 s apart: each a 3-point circle of the tint at 0.9, scaled by 0.75
// and at opacity 0.35 under its PulseModifier, so it swings between 1.6875 and 2.7 points
// across and between opacity 0.1225 and 0.35. Main thread only.
struct ProcessingDotsView {
  platform::Color tint;

  platform::ui::View body() const;
};

}  // namespace brimlet
