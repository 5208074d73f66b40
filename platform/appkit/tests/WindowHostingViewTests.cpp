/*
 * Runs clicks, keys and drags through a real window into a hosted view tree and checks which
 * handler in the tree answers. Events are posted in screen coordinates with y up, while the tree
 * counts y down from its top-left corner, so positions cross two conversions on the way. The tree
 * has to be laid out before it can be hit, which is why the main loop runs until idle before the
 * first event.
 */
#include "appkit/WindowHostingView.h"

#include <gtest/gtest.h>

#include "appkit/Application.h"
#include "appkit/DragRouting.h"
#include "appkit/EventRouting.h"
#include "appkit/Panel.h"
#include "appkit/Pointer.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

using namespace ui;

// A window 200 x 100 at (100, 300) whose hosting view shows a 40 x 20 button at its top
// left and nothing else.
class HostedWindow : public testing::Test {
 protected:
  HostedWindow() {
    setMouseLocation({});
    window.setFrame(Rect(100, 300, 200, 100), false);
    // The clear rectangle stretches the stack over the whole window, which puts the button in the
    // window's corner and not in the middle. It refuses hit-testing so that only the button takes
    // clicks.
    auto view = std::make_unique<WindowHostingView>(ZStack(
        Alignment::topLeading,
        {Rectangle().fill(Color::clear()).allowsHitTesting(false),
         Rectangle().fill(Color::white()).frame(40, 20).contentShape(Rectangle()).onTap([this] {
           ++taps;
         })}));
    // The pointer is taken before ownership moves to the window, which keeps the view alive.
    host = view.get();
    window.setContentView(std::move(view));
    window.orderFrontRegardless();
    main.loop().runUntilIdle();  // laid out in the window's size
  }
  ~HostedWindow() override { Application::shared().reset(); }

  void clickAt(Point onScreen) {
    postEvent(Event{EventType::leftMouseDown, onScreen});
    postEvent(Event{EventType::leftMouseUp, onScreen});
  }

  VirtualMainLoop main;
  fixtures::TemporaryDesktop desktop;  // the default screen, scale 2
  Window window;
  WindowHostingView* host = nullptr;
  int taps = 0;
};

TEST_F(HostedWindow, theTreeIsLaidOutInTheViewsBoundsAtTheScreensScale) {
  EXPECT_EQ(host->hostingView().bounds(), (Size{200, 100}));
  EXPECT_EQ(host->hostingView().backingScale(), 2);
  window.setFrame(Rect(100, 300, 300, 120), false);
  // The loop has not run since `setFrame`, so the new size reaches the tree at once.
  EXPECT_EQ(host->hostingView().bounds(), (Size{300, 120}));
}

TEST_F(HostedWindow, aClickOnTheButtonReachesItThroughTheFlippedCoordinates) {
  // The button's top-left corner in the tree is the window's top-left: screen (100, 400).
  clickAt({110, 395});  // first click: the window becomes key, the view refuses first mouse
  EXPECT_EQ(taps, 0);
  EXPECT_TRUE(window.isKeyWindow());
  // Screen (110, 395) is (10, 95) in the window, 5 points below its top and so within the button's
  // 40 x 20.
  clickAt({110, 395});
  EXPECT_EQ(taps, 1);
  clickAt({110, 310});  // the bottom of the window: nothing of the tree takes it
  EXPECT_EQ(taps, 1);
  // y = 100 is the frame's maxY, which `mouseInRect` counts as inside.
  EXPECT_EQ(host->hitTest({10, 100}), host) << "the top row belongs to the view";
  // 100 - 80.5 is 19.5 points down, just inside the button's height of 20; at y = 80 it is exactly
  // 20 and outside.
  EXPECT_EQ(host->hitTest({10, 80.5}), host);
  EXPECT_EQ(host->hitTest({10, 80}), nullptr) << "20 points down from the top";
  EXPECT_EQ(host->hitTest({10, 10}), nullptr) << "a transparent part takes nothing";
  EXPECT_EQ(host->hitTest({210, 90}), nullptr);
}

// A hosting view that takes first responder, as a window's keyboard focus needs.
struct RespondingHostingView : WindowHostingView {
  using WindowHostingView::WindowHostingView;
  bool acceptsFirstResponder() const override { return true; }
};

TEST(HostedKeys, escapeAndReturnReachTheTreesExitCommandAndSubmitWithoutAFocusedField) {
  VirtualMainLoop main;
  fixtures::TemporaryDesktop desktop;
  int exits = 0, submits = 0;
  Window window;
  window.setFrame(Rect(100, 300, 200, 100), false);
  window.setContentView(std::make_unique<RespondingHostingView>(
      Rectangle().fill(Color::white()).onExitCommand([&] { ++exits; }).onSubmit([&] {
        ++submits;
      })));
  window.makeKeyAndOrderFront();
  Application::shared().activate(true);
  main.loop().runUntilIdle();

  Event escape(EventType::keyDown, {});
  escape.keyCode = keycode::escape;
  Event enter(EventType::keyDown, {});
  enter.keyCode = keycode::returnKey;
  postEvent(escape);
  EXPECT_EQ(exits, 0) << "the window itself is first responder";

  // The same escape event is posted before and after this call, so the focus alone accounts for
  // the one exit counted.
  ASSERT_TRUE(window.makeFirstResponder(window.contentView()));
  postEvent(escape);
  postEvent(enter);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(submits, 1);
  Application::shared().reset();
}

TEST(HostedDrops, aDropOfARegisteredTypeReachesTheTreesDropTargetUnderIt) {
  VirtualMainLoop main;
  fixtures::TemporaryDesktop desktop;
  std::vector<std::string> dropped;
  Window window;
  window.setFrame(Rect(100, 300, 200, 100), false);
  auto view = std::make_unique<WindowHostingView>(
      Rectangle()
          .fill(Color::white())
          .frame(100, 100)
          .onDrop({std::string(types::utf8PlainText)}, std::nullopt,
                  [&](const std::vector<ItemProvider>& items) {
                    dropped.push_back(items.front().registeredTypes().front());
                    return true;
                  }));
  // Both registrations matter: the view's types decide whether a drag concerns it, and the tree's
  // `onDrop` decides which part takes it.
  view->registerForDraggedTypes({std::string(types::utf8PlainText)});
  window.setContentView(std::move(view));
  window.orderFrontRegardless();
  main.loop().runUntilIdle();

  ItemProvider text;
  text.registerData(std::string(types::utf8PlainText), {'h', 'i'});
  // Window x is 250 - 100 = 150 here and 50 in the next drop; the target is 100 points wide.
  EXPECT_FALSE(postDrag(DragPhase::dropped, {250, 350}, {text})) << "beside the drop target";
  EXPECT_TRUE(postDrag(DragPhase::dropped, {150, 350}, {text}));
  // A single entry shows that the refused drop never ran the handler.
  EXPECT_EQ(dropped, std::vector<std::string>{std::string(types::utf8PlainText)});
}

}  // namespace
}  // namespace platform
