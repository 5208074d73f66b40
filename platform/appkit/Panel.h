#pragma once

#include "appkit/Window.h"

namespace platform {

// A panel: a window whose floating and deactivation settings are recorded (it is set to hide
// when the application deactivates unless told otherwise), and that, when it becomes key only
// if needed, takes key status from a click only on a view that needs it. Main thread only.
class Panel : public Window {
 public:
  Panel() { hidesOnDeactivate = true; }

  // Configuration as recorded.
  bool isFloatingPanel = false;
  bool becomesKeyOnlyIfNeeded = false;
  bool worksWhenModal = false;

 protected:
  bool clickMakesKey(const WindowView& view) const override {
    return !becomesKeyOnlyIfNeeded || view.needsPanelToBecomeKey();
  }
};

}  // namespace platform
