#pragma once

#include "ui/View.h"

namespace brimlet {

// The music card's transport buttons: the label shrinks to 0.76 and dims to 0.6 while pressed,
// springing (0.2, 0.55) between the two looks. Main thread only.
struct TransportButtonStyle {
  platform::ui::View makeBody(const platform::ui::ButtonConfiguration& configuration) const;
};

}  // namespace brimlet
