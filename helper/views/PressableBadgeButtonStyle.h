#pragma once

#include "ui/View.h"

namespace brimlet {

// Shrinks a button's label to 0.88 about its centre while pressed, springing (0.18, 0.72)
// between the two sizes. Main thread only.
struct PressableBadgeButtonStyle {
  platform::ui::View makeBody(const platform::ui::ButtonConfiguration& configuration) const;
};

}  // namespace brimlet
