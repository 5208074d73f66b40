/*
 * Wraps the button's label in a scale and an opacity that follow isPressed, with one animation
 * placed after both.
 */
#include "views/TransportButtonStyle.h"

namespace brimlet {

using namespace platform::ui;

View TransportButtonStyle::makeBody(const ButtonConfiguration& configuration) const {
  return configuration.label.scaleEffect(configuration.isPressed ? 0.76 : 1)
      .opacity(configuration.isPressed ? 0.6 : 1)
      .animation(platform::Animation::spring(0.2, 0.55), configuration.isPressed);
}

}  // namespace brimlet
