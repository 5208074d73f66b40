/*
 * Derives both scale and opacity from the pressed flag, so one spring carries the two changes
 * together.
 */
#include "views/QuickActionButtonStyle.h"

namespace brimlet {

using namespace platform::ui;

View QuickActionButtonStyle::makeBody(const ButtonConfiguration& configuration) const {
  return configuration.label.scaleEffect(configuration.isPressed ? 0.92 : 1)
      .opacity(configuration.isPressed ? 0.6 : 1)
      .animation(platform::Animation::spring(0.2, 0.6), configuration.isPressed);
}

}  // namespace brimlet
