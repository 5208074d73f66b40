#pragma once

#include "ui/View.h"

namespace brimlet {

// Swings its content between scale 0.75 at opacity 0.35 and scale 1.2 at full opacity, in
// ease-in-out legs of 0.75 s that repeat forever with auto-reverse, starting `delay` seconds
// after the content first shows. Main thread only.
struct PulseModifier {
  double delay = 0;

  platform::ui::View body(platform::ui::View content) const;
};

}  // namespace brimlet
