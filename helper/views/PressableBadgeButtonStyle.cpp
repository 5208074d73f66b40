/*
 * Derives the label's scale from the pressed flag and ties the spring to that flag, so press and
 * release both animate.
 */
#include "views/PressableBadgeButtonStyle.h"

namespace brimlet {

using namespace platform::ui;

View PressableBadgeButtonStyle::makeBody(const ButtonConfiguration& configuration) const {
  return configuration.label.scaleEffect(configuration.isPressed ? 0.88 : 1)
      .animation(platform::Animation::spring(0.18, 0.72), configuration.isPressed);
}

}  // namespace brimlet
