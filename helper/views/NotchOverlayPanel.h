#pragma once

#include <optional>

#include "appkit/Panel.h"
#include "appkit/Screen.h"
#include "core/OverlayState.h"
#include "observation/Subscription.h"
#include "runloop/NotificationCenter.h"
#include "runloop/WeakFactory.h"

namespace brimlet {

// Brimlet's one window: a borderless, transparent panel above the menu bar that covers the top
// centre of the active screen and hosts the overlay. It follows the pointer to the active
// screen and produces the screen profile every overlay size derives from. Main thread only.
class NotchOverlayPanel final : public platform::Panel {
 public:
  explicit NotchOverlayPanel(OverlayState& overlayState);
  ~NotchOverlayPanel() override;

  // Picks the screen under the pointer (else the main, else the first screen), pushes its
  // profile into the model and places the panel on it. Without any screen nothing changes.
  void moveToTopOfActiveScreen();
  // Moves, then orders the panel front without activating Brimlet or making the panel key.
  void present();

  // Only the open phases take key focus; the panel is never main and may sit over the menu bar.
  bool canBecomeKey() const override;
  bool canBecomeMain() const override { return false; }
  platform::Rect constrainFrameRect(platform::Rect proposed,
                                    const std::optional<platform::Screen>&) const override {
    return proposed;
  }

 private:
  void configureWindow();
  void observeScreenChanges();
  void positionOnScreen(std::optional<platform::Screen> screen);
  std::optional<platform::Screen> activeScreen() const;

  OverlayState& overlayState_;
  std::optional<platform::ObserverToken> screenObserver_;
  platform::WeakFactory<NotchOverlayPanel> weakFactory_{this};
};

}  // namespace brimlet
