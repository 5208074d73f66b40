#pragma once

#include <optional>

#include "appkit/EventMonitor.h"
#include "appkit/Panel.h"
#include "appkit/Screen.h"
#include "core/OverlayState.h"
#include "observation/Subscription.h"
#include "runloop/NotificationCenter.h"
#include "runloop/Timer.h"
#include "runloop/WeakFactory.h"
#include "ui/View.h"

namespace platform {
class WindowHostingView;
}

namespace brimlet {

// Brimlet's one window: a borderless, transparent panel above the menu bar that covers the top
// centre of the active screen and hosts the overlay's view tree. It is far larger than what it
// draws, so it decides pointer event by pointer event whether it takes input at all (it is
// click-through outside the overlay's interactive rectangle), when it becomes key, reports
// hover to the model, turns vertical scrolls beside the overlay into expand and collapse,
// follows the pointer to the active screen and produces the screen profile every overlay size
// derives from. Main thread only.
class NotchOverlayPanel final : public platform::Panel {
 public:
  NotchOverlayPanel(platform::ui::View rootView, OverlayState& overlayState);
  ~NotchOverlayPanel() override;

  // Picks the screen under the pointer (else the main, else the first screen), pushes its
  // profile into the model and places the panel on it. Without any screen nothing changes.
  void moveToTopOfActiveScreen();
  // Moves, orders the panel front without activating Brimlet or making the panel key, and
  // evaluates the pointer.
  void present();

  // Only the open phases take key focus; the panel is never main and may sit over the menu bar.
  bool canBecomeKey() const override;
  bool canBecomeMain() const override { return false; }
  platform::Rect constrainFrameRect(platform::Rect proposed,
                                    const std::optional<platform::Screen>&) const override {
    return proposed;
  }
  // A left click inside the overlay activates Brimlet (and, in the open phases, makes the panel
  // key) before the panel handles it as any window does.
  void sendEvent(const platform::Event& event) override;

  platform::WindowHostingView& host() const { return *host_; }
  // The overlay's clickable area in the hosting view's coordinates, with whole-point edges:
  // the phase's interaction size, grown in the open phases to the laid-out notch body, hanging
  // from the top centre (shifted in alive) and clamped to the hosting view.
  platform::Rect interactiveRectInHost() const;

 private:
  void configureWindow();
  void installHost(platform::ui::View rootView);
  void startMouseMonitoring();
  void startScrollMonitoring();
  void observePhase();
  void observeScreenChanges();
  void positionOnScreen(std::optional<platform::Screen> screen);
  std::optional<platform::Screen> activeScreen() const;

  // The interactive rectangle grown by `inset` on every side, in screen coordinates; empty
  // stays empty.
  platform::Rect interactiveRectOnScreen(double inset) const;
  platform::Size clickableSize() const;
  void evaluatePointerLocation();
  // In a later turn of the main loop, so that it sees what the current one changes.
  static void evaluatePointerLocationLater(const platform::WeakPtr<NotchOverlayPanel>& panel);
  void handleScroll(const platform::Event& event);

  OverlayState& overlayState_;
  platform::WindowHostingView* host_ = nullptr;  // the content view
  std::optional<platform::ObserverToken> screenObserver_;
  std::optional<platform::EventMonitor> globalMouseMonitor_;
  std::optional<platform::EventMonitor> localMouseMonitor_;
  std::optional<platform::EventMonitor> scrollMonitor_;
  std::optional<platform::Subscription> phaseSubscription_;
  double scrollAccumulator_ = 0;
  platform::Timer scrollResetTimer_;
  platform::WeakFactory<NotchOverlayPanel> weakFactory_{this};
};

}  // namespace brimlet
