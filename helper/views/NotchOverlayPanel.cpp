#include "views/NotchOverlayPanel.h"

#include "appkit/Pointer.h"
#include "runloop/MainTask.h"
#include "views/ScreenPlacement.h"

namespace brimlet {
namespace {

// Can join all spaces, stationary, ignores cycle, full-screen auxiliary.
constexpr std::uint64_t kCollectionBehavior = 0x151;
constexpr int kNoAnimation = 2;

std::optional<platform::Screen> activeOrMainOrFirst(std::optional<platform::Screen> active) {
  if (active) return active;
  if (auto main = platform::mainScreen()) return main;
  auto all = platform::screens();
  if (all.empty()) return std::nullopt;
  return all.front();
}

}  // namespace

NotchOverlayPanel::NotchOverlayPanel(OverlayState& overlayState) : overlayState_(overlayState) {
  configureWindow();
  observeScreenChanges();
}

NotchOverlayPanel::~NotchOverlayPanel() {
  if (screenObserver_)
    platform::NotificationCenter::defaultCenter().removeObserver(*screenObserver_);
}

void NotchOverlayPanel::configureWindow() {
  setFrame(platform::Rect(), false);
  styleMask = 0;  // borderless only
  isReleasedWhenClosed = false;
  isMovable = false;
  isMovableByWindowBackground = false;
  hasShadow = false;
  isOpaque = false;
  isFloatingPanel = true;
  hidesOnDeactivate = false;
  setIgnoresMouseEvents(true);
  acceptsMouseMovedEvents = true;
  becomesKeyOnlyIfNeeded = false;
  isExcludedFromWindowsMenu = true;
  collectionBehavior = kCollectionBehavior;
  level = platform::windowlevel::mainMenu + 3;
  animationBehavior = kNoAnimation;
  titleVisible = false;
  titlebarAppearsTransparent = true;
  worksWhenModal = true;
  // Other processes' screen captures must not show the overlay's contents.
  sharingType = platform::SharingType::none;
}

void NotchOverlayPanel::observeScreenChanges() {
  screenObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      platform::screenParametersDidChangeNotification, nullptr,
      [weak = weakFactory_.weak()](const platform::Notification&) {
        auto task = platform::spawnMainTask([weak]() -> platform::Task {
          auto* self = weak.get();
          if (!self) co_return;
          if (auto screen = activeOrMainOrFirst(self->activeScreen()))
            self->overlayState_.updateScreenProfile(screenProfile(*screen));
          if (self->isVisible()) self->positionOnScreen(std::nullopt);
        });
      });
}

std::optional<platform::Screen> NotchOverlayPanel::activeScreen() const {
  return brimlet::activeScreen(platform::screens(), platform::mouseLocation());
}

void NotchOverlayPanel::moveToTopOfActiveScreen() {
  auto screen = activeOrMainOrFirst(activeScreen());
  if (!screen) return;
  overlayState_.updateScreenProfile(screenProfile(*screen));
  positionOnScreen(screen);
}

void NotchOverlayPanel::positionOnScreen(std::optional<platform::Screen> screen) {
  auto target = screen ? screen : activeOrMainOrFirst(activeScreen());
  if (!target) return;
  setFrame(panelFrame(*target), isVisible());
}

void NotchOverlayPanel::present() {
  moveToTopOfActiveScreen();
  orderFrontRegardless();
}

bool NotchOverlayPanel::canBecomeKey() const {
  return isOpenPhase(overlayState_.phase());
}

}  // namespace brimlet
