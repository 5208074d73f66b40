#pragma once

#include "ui/View.h"

namespace brimlet {

// The "Ask Orby" button's press feedback: the label shrinks to 0.92 about its centre and fades
// to 0.6 while pressed, springing (0.2, 0.6) between the two looks. Main thread only.
struct QuickActionButtonStyle {
  platform::ui::View makeBody(const platform::ui::ButtonConfiguration& configuration) const;
};

}  // namespace brimlet
