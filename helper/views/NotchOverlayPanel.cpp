#include "views/NotchOverlayPanel.h"

#include "appkit/Pointer.h"
#include "appkit/WindowHostingView.h"
#include "runloop/MainTask.h"
#include "services/ShelfDrop.h"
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

// The panel's hosting view: a click that reaches the panel is never dropped on a transparent
// part of the tree (the hosting view itself takes it), a click while Brimlet is inactive is
// delivered, and a click asks the panel to become key (granted only in the open phases).
class PassThroughHostingView final : public platform::WindowHostingView {
 public:
  using WindowHostingView::WindowHostingView;

  platform::WindowView* hitTest(platform::Point inWindow) override {
    if (auto* hit = WindowHostingView::hitTest(inWindow)) return hit;
    return this;
  }
  bool acceptsFirstMouse(const platform::Event&) const override { return true; }
  bool acceptsFirstResponder() const override { return true; }
  bool needsPanelToBecomeKey() const override { return true; }
};

}  // namespace

NotchOverlayPanel::NotchOverlayPanel(platform::ui::View rootView, OverlayState& overlayState)
    : overlayState_(overlayState) {
  configureWindow();
  installHost(std::move(rootView));
  host_->hostingView().observe(overlayState_);
  startMouseMonitoring();
  startScrollMonitoring();
  observePhase();
  observeScreenChanges();
}

NotchOverlayPanel::~NotchOverlayPanel() {
  if (screenObserver_)
    platform::NotificationCenter::defaultCenter().removeObserver(*screenObserver_);
  for (const auto* monitor : {&globalMouseMonitor_, &localMouseMonitor_, &scrollMonitor_}) {
    if (*monitor) platform::removeMonitor(**monitor);
  }
  scrollResetTimer_.invalidate();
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
  backgroundColor = platform::Color::clear();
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

void NotchOverlayPanel::installHost(platform::ui::View rootView) {
  auto host = std::make_unique<PassThroughHostingView>(std::move(rootView));
  host->wantsLayer = true;
  host->layerBackgroundColor = platform::Color::clear();
  host->registerForDraggedTypes(shelfDropTypes());  // what the panel's drop targets take
  host_ = host.get();
  setContentView(std::move(host));
}

void NotchOverlayPanel::observePhase() {
  // Fires at once with the current phase, then on every change; the evaluation runs on a
  // later turn so that it sees the new phase.
  phaseSubscription_ = overlayState_.phase.publisher().sink(
      [weak = weakFactory_.weak()](const OverlayPhase&) { evaluatePointerLocationLater(weak); });
}

void NotchOverlayPanel::observeScreenChanges() {
  screenObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      platform::screenParametersDidChangeNotification, nullptr,
      [weak = weakFactory_.weak()](const platform::Notification&) {
        platform::spawnMainTask([weak]() -> platform::Task {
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
  setFrame(panelFrame(*target), isVisible());  // the window lays out its content view
}

void NotchOverlayPanel::present() {
  moveToTopOfActiveScreen();
  orderFrontRegardless();
  evaluatePointerLocation();
}

bool NotchOverlayPanel::canBecomeKey() const {
  return isOpenPhase(overlayState_.phase());
}

}  // namespace brimlet
