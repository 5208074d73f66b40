/*
 * Moves a panel to its constrained frame and grants key status only when canBecomeKey() allows.
 */
#include "appkit/Panel.h"

namespace platform {

void Panel::setFrame(Rect frame, bool display) {
  frame_ = constrainFrameRect(frame);
  if (display) ++displays_;
}

void Panel::makeKeyWindow() {
  if (canBecomeKey()) key_ = true;
}

void Panel::makeKeyAndOrderFront() {
  visible_ = true;
  makeKeyWindow();
}

}  // namespace platform
