#include "views/NotchOverlayPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "appkit/Application.h"
#include "appkit/EventInjection.h"
#include "appkit/EventMonitor.h"
#include "appkit/EventRouting.h"
#include "appkit/Pointer.h"
#include "appkit/WindowHostingView.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "graphics/testing/GeometryPrinting.h"
#include "runloop/RunLoop.h"
#include "testing/CaseNames.h"
#include "ui/Shape.h"

namespace brimlet {
namespace {

using platform::Event;
using platform::EventType;
using platform::Point;
using platform::Rect;

constexpr const char* kNotchedScreen = R"({"screens": [{"frame": [0, 0, 1512, 982],
    "visibleFrame": [0, 0, 1512, 950], "backingScale": 2, "screenNumber": 1,
    "safeAreaTopInset": 32, "auxiliaryTopLeftArea": [0, 950, 664, 32],
    "auxiliaryTopRightArea": [848, 950, 664, 32]}]})";

// The panel on the notched laptop screen with a small tree of its own, a model driven through
// its phases, and pointer and scroll events posted as the window server delivers them.
class NotchOverlayPanelTest : public testing::Test {
 protected:
  NotchOverlayPanelTest() {
    desktop.write("screens.json", kNotchedScreen);
    platform::setMouseLocation({0, 0});
    otherApplications_ = platform::addGlobalMonitorForEvents(
        ~platform::EventMask{0}, [this](const Event& e) { elsewhere.push_back(e.type); });
    panel = std::make_unique<NotchOverlayPanel>(
        platform::ui::Rectangle().fill(platform::Color::black()).frame(200, 32), state);
  }
  ~NotchOverlayPanelTest() override {
    panel.reset();
    platform::resetEventMonitors();
    platform::Application::shared().reset();
  }

  // The model in `phase` with the panel presented, every pending task run.
  void showIn(OverlayPhase phase) {
    state.activate();
    if (phase == OverlayPhase::expanded) state.expand();
    if (phase == OverlayPhase::recording) {
      state.show("S", OverlayIntent::agentOrby);
      state.setRecording();
    }
    ASSERT_EQ(state.phase(), phase);
    panel->present();
    settle();
  }
  void settle() { main.loop().runUntilIdle(); }
  void advance(double seconds) { main.loop().advanceBy(platform::seconds(seconds)); }

  // The interactive rectangle on screen, without growth.
  Rect island() const {
    return panel->convertRectToScreen(
        panel->host().convertRectToWindow(panel->interactiveRectInHost()));
  }
  // A point `distance` points below the island's bottom edge, at its horizontal centre.
  Point below(double distance) const { return {island().midX(), island().minY() - distance}; }
  // A point `distance` points left of the island's left edge, at its vertical centre.
  Point beside(double distance) const { return {island().minX() - distance, island().midY()}; }

  // Posts `type` at `at` and runs the tasks the monitors started.
  platform::Window* post(EventType type, Point at, double deltaY = 0) {
    platform::Window* reached = platform::postEvent(Event(type, at, deltaY));
    settle();
    return reached;
  }
  void moveTo(Point at) { post(EventType::mouseMoved, at); }
  // The pointer moves to `at` and clicks there; returns the window that got the mouse down.
  platform::Window* click(Point at) {
    moveTo(at);
    platform::Window* reached = post(EventType::leftMouseDown, at);
    post(EventType::leftMouseUp, at);
    return reached;
  }
  void scroll(Point at, double deltaY) {
    moveTo(at);
    post(EventType::scrollWheel, at, deltaY);
  }

  platform::VirtualMainLoop main;
  platform::fixtures::TemporaryDesktop desktop;
  OverlayState state;
  std::vector<EventType> elsewhere;
  std::unique_ptr<NotchOverlayPanel> panel;

 private:
  std::optional<platform::EventMonitor> otherApplications_;
};

TEST_F(NotchOverlayPanelTest, isConfiguredAsAClickThroughPanelAboveTheMenuBar) {
  EXPECT_EQ(panel->styleMask, 0u);
  EXPECT_EQ(panel->level, 27);
  EXPECT_EQ(panel->collectionBehavior, 0x151u);
  EXPECT_EQ(panel->sharingType, platform::SharingType::none);
  EXPECT_TRUE(panel->ignoresMouseEvents());
  EXPECT_TRUE(panel->isFloatingPanel);
  EXPECT_FALSE(panel->hidesOnDeactivate);
  EXPECT_EQ(panel->contentView(), &panel->host());
  EXPECT_EQ(panel->host().registeredDraggedTypes(),
            (std::vector<std::string>{"public.file-url", "public.url", "public.utf8-plain-text"}));
  EXPECT_TRUE(panel->host().acceptsFirstResponder());
  EXPECT_TRUE(panel->host().needsPanelToBecomeKey());
  EXPECT_EQ(platform::installedMonitorCount(platform::EventMonitorScope::global, 0x66), 2u);
  EXPECT_EQ(platform::installedMonitorCount(platform::EventMonitorScope::local, 0x66), 1u);
  EXPECT_EQ(platform::installedMonitorCount(platform::EventMonitorScope::global, 0x400000), 2u);
  panel.reset();  // the teardown removes the panel's three monitors, leaving the test's
  EXPECT_EQ(platform::installedMonitorCount(platform::EventMonitorScope::global, 0x66), 1u);
  EXPECT_EQ(platform::installedMonitorCount(platform::EventMonitorScope::local, 0x66), 0u);
  EXPECT_EQ(platform::installedMonitorCount(platform::EventMonitorScope::global, 0x400000), 1u);
}

TEST_F(NotchOverlayPanelTest, theInteractiveRectangleHangsFromTheTopWithWholePointEdges) {
  // A notch 185 points wide: the alive island (229 wide) then starts half a point into a pixel
  // column, at 247.5 in the 756-point panel, and ends at 476.5.
  desktop.write("screens.json", R"({"screens": [{"frame": [0, 0, 1512, 982],
      "visibleFrame": [0, 0, 1512, 950], "backingScale": 2, "screenNumber": 1,
      "safeAreaTopInset": 32, "auxiliaryTopLeftArea": [0, 950, 663, 32],
      "auxiliaryTopRightArea": [848, 950, 664, 32]}]})");
  EXPECT_TRUE(panel->interactiveRectInHost().isEmpty());  // hidden: no interaction size
  showIn(OverlayPhase::alive);
  ASSERT_EQ(state.interactionSize(), (platform::Size{229, 32}));
  ASSERT_EQ(state.interactionOffsetX(), -16);
  // Grown outward to whole points: flipped, so the top edge of the hosting view is 0.
  EXPECT_EQ(panel->interactiveRectInHost(), Rect(247, 0, 230, 32));
  EXPECT_EQ(island().maxY(), 982);  // flush with the top of the screen
}

TEST_F(NotchOverlayPanelTest, hoverCountsAMarginOfSixPointsInAliveAndTenInTheOpenPhases) {
  struct Case {
    OverlayPhase phase;
    double distance;
    bool inside;
  };
  for (const auto& c :
       {Case{OverlayPhase::alive, 5, true}, Case{OverlayPhase::alive, 7, false},
        Case{OverlayPhase::recording, 9, true}, Case{OverlayPhase::recording, 11, false}}) {
    showIn(c.phase);
    moveTo(below(c.distance));
    EXPECT_EQ(state.isHovering(), c.inside) << rawValue(c.phase) << " " << c.distance;
    EXPECT_EQ(panel->ignoresMouseEvents(), !c.inside);
    state.deactivate();
    state.finishHide();
    panel->orderOut();
    settle();
  }
}

TEST_F(NotchOverlayPanelTest, inAliveClicksBesideTheMarginPassTheMarginIsTakenAndInsideActivates) {
  showIn(OverlayPhase::alive);
  auto& application = platform::Application::shared();

  EXPECT_NE(click(beside(7)), panel.get());
  EXPECT_FALSE(application.isActive());

  EXPECT_EQ(click(beside(3)), panel.get());
  EXPECT_FALSE(application.isActive());  // the margin takes the click but activates nothing

  EXPECT_EQ(click(island().center()), panel.get());
  EXPECT_TRUE(application.isActive());
  EXPECT_EQ(panel->firstResponder(), &panel->host());
  EXPECT_FALSE(panel->isKeyWindow());  // alive is a closed phase
}

TEST_F(NotchOverlayPanelTest, inTheOpenPhasesThePointerAloneMakesThePanelKey) {
  showIn(OverlayPhase::recording);
  EXPECT_FALSE(panel->isKeyWindow());
  moveTo(below(9));
  EXPECT_TRUE(panel->isKeyWindow());
}

TEST_F(NotchOverlayPanelTest, presentingAndEveryPhaseChangeCheckThePointerWhereItRests) {
  state.activate();
  platform::setMouseLocation({756, 982 - 10});  // over the alive island, which never moved
  panel->present();
  // At once, before any task runs: presenting ends with the check.
  EXPECT_FALSE(panel->ignoresMouseEvents());
  EXPECT_TRUE(state.isHovering());
  settle();
  // The pointer rests while the phase changes: the panel's click-through follows the phase.
  state.deactivate();
  settle();
  EXPECT_TRUE(panel->ignoresMouseEvents());  // hidden: nothing to click
  EXPECT_FALSE(state.isHovering());
  state.activate();
  settle();
  EXPECT_FALSE(panel->ignoresMouseEvents());
}

TEST_F(NotchOverlayPanelTest, withTheShelfOnTheExpandedPanelTakesEveryClickOverItsFrame) {
  showIn(OverlayPhase::expanded);
  const Point farCorner{panel->frame().minX() + 2, panel->frame().minY() + 2};
  EXPECT_NE(click(farCorner), panel.get());
  state.isShelfActive = true;
  EXPECT_EQ(click(farCorner), panel.get());
  EXPECT_FALSE(state.isHovering());  // hover is the plain inside test
}

// A tree whose notch body is `width` × `height`, hanging from the top centre as the root view's.
platform::ui::View notchBodyOf(double width, double height) {
  return platform::ui::Rectangle()
      .fill(platform::Color::black())
      .frame(width, height)
      .named("notchBody")
      .frame({.maxWidth = platform::ui::infinity,
              .maxHeight = platform::ui::infinity,
              .alignment = platform::ui::Alignment::top});
}

TEST_F(NotchOverlayPanelTest, inTheOpenPhasesTheClickableAreaCoversTheLaidOutContent) {
  struct Case {
    OverlayPhase phase;
    double bodyWidth, bodyHeight;
    double width, height;  // of the interactive rectangle
  };
  // The model's sizes on this screen: 300 x 224 expanded, 208 x 66 recording, 227 x 32 alive.
  const Case cases[] = {
      {OverlayPhase::expanded, 324, 372, 324, 372},  // the content is taller than the model says
      {OverlayPhase::expanded, 200, 100, 300, 224},  // never smaller than the model's size
      {OverlayPhase::recording, 220, 70, 220, 70},
      {OverlayPhase::expanded, 900, 600, 756, 491},  // clamped to the hosting view
      // The closed phases keep the model's size: alive's body is wider than the drawn island.
      {OverlayPhase::alive, 270, 32, 227, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.phase)) + " " + std::to_string(c.bodyHeight));
    panel = std::make_unique<NotchOverlayPanel>(notchBodyOf(c.bodyWidth, c.bodyHeight), state);
    state.deactivate();
    state.finishHide();
    showIn(c.phase);
    const Rect r = panel->interactiveRectInHost();
    EXPECT_EQ(r.size, (platform::Size{c.width, c.height}));
    EXPECT_EQ(r.minY(), 0);
    if (c.phase != OverlayPhase::alive) {
      EXPECT_EQ(r.midX(), 378);
    }
  }
  // Over the lowest part of a tall panel the pointer is inside, and a click there is the panel's.
  panel = std::make_unique<NotchOverlayPanel>(notchBodyOf(300, 372), state);
  state.deactivate();
  state.finishHide();
  showIn(OverlayPhase::expanded);
  const Point overTheTasks{island().midX(), 982 - 360};  // 136 points below the model's height
  EXPECT_EQ(click(overTheTasks), panel.get());
  EXPECT_TRUE(state.isHovering());
  advance(1);
  EXPECT_EQ(state.phase(), OverlayPhase::expanded);
}

struct ScrollStep {
  double beside;  // points left of the island
  double deltaY;
  double waitAfter;
};

struct ScrollCase {
  const char* name;
  OverlayPhase phase;
  std::vector<ScrollStep> steps;
  OverlayPhase after;
};

void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << c.name;
}

class ScrollGesture : public NotchOverlayPanelTest,
                      public testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollGesture, sumsDeltasBesideTheOverlayPastStrictThresholds) {
  const auto& c = GetParam();
  showIn(c.phase);
  int expansions = 0;
  auto watch = state.phase.publisher().sink([&](OverlayPhase p) {
    if (p == OverlayPhase::expanded) ++expansions;
  });
  expansions = 0;
  for (const auto& step : c.steps) {
    scroll(beside(step.beside), step.deltaY);
    if (step.waitAfter > 0) advance(step.waitAfter);
  }
  EXPECT_EQ(state.phase(), c.after);
  if (c.phase == OverlayPhase::alive && c.after == OverlayPhase::expanded) {
    EXPECT_EQ(expansions, 1);
  }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollGesture,
    testing::Values(ScrollCase{"tenAndTenWithinTheResetExpandOnce",
                               OverlayPhase::alive,
                               {{20, 10, 0.1}, {20, 10, 0}, {20, 10, 0}},
                               OverlayPhase::expanded},
                    ScrollCase{"slowDeltasEachWithinTheResetOfTheLastAddUp",
                               OverlayPhase::alive,
                               {{20, 6, 0.2}, {20, 6, 0.2}, {20, 6, 0}},
                               OverlayPhase::expanded},
                    ScrollCase{"aPauseOfMoreThanTheResetStartsAfresh",
                               OverlayPhase::alive,
                               {{20, 10, 0.4}, {20, 10, 0}},
                               OverlayPhase::alive},
                    ScrollCase{"exactlyFifteenDoesNothing",
                               OverlayPhase::alive,
                               {{20, 15, 0}},
                               OverlayPhase::alive},
                    ScrollCase{"twentyFiveBesideStillCounts",
                               OverlayPhase::alive,
                               {{25, 16, 0}},
                               OverlayPhase::expanded},
                    ScrollCase{"thirtyFiveBesideClearsTheSum",
                               OverlayPhase::alive,
                               {{20, 10, 0}, {35, 10, 0}, {20, 10, 0}},
                               OverlayPhase::alive},
                    ScrollCase{"minusFifteenDoesNotCollapse",
                               OverlayPhase::expanded,
                               {{20, -15, 0}},
                               OverlayPhase::expanded},
                    ScrollCase{"belowMinusFifteenCollapses",
                               OverlayPhase::expanded,
                               {{20, -8, 0}, {20, -8, 0}},
                               OverlayPhase::alive},
                    ScrollCase{"twentyWhileExpandedIsIgnoredUntilTheReset",
                               OverlayPhase::expanded,
                               {{20, 20, 0}, {20, -30, 0}},
                               OverlayPhase::expanded},
                    ScrollCase{"aNonFiniteDeltaIsIgnored",
                               OverlayPhase::alive,
                               {{20, kNaN, 0}, {20, kInf, 0}, {20, 10, 0}, {20, 10, 0}},
                               OverlayPhase::expanded}),
    platform::testcases::namedBy(&ScrollCase::name));

TEST_F(NotchOverlayPanelTest, scrollsThePanelItselfReceivesAreNotCounted) {
  showIn(OverlayPhase::alive);
  scroll(below(3), 20);  // inside the captured margin: the panel's own scroll
  EXPECT_EQ(state.phase(), OverlayPhase::alive);
}

// What the composer is doing when a scroll would collapse the expanded panel.
struct ComposerScrollCase {
  const char* name;
  bool open;
  void (*voice)(OverlayState&);
  OverlayPhase after;
};

void PrintTo(const ComposerScrollCase& c, std::ostream* os) {
  *os << c.name;
}

class ScrollCollapseWithComposer : public NotchOverlayPanelTest,
                                   public testing::WithParamInterface<ComposerScrollCase> {};

TEST_P(ScrollCollapseWithComposer, isRefusedOnlyWhileTheComposerRecords) {
  const auto& c = GetParam();
  showIn(OverlayPhase::expanded);
  state.setInlineComposerActive(c.open);
  c.voice(state);
  scroll(beside(20), -30);
  EXPECT_EQ(state.phase(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollCollapseWithComposer,
    testing::Values(ComposerScrollCase{"closed", false, [](OverlayState&) {}, OverlayPhase::alive},
                    ComposerScrollCase{"openAndIdle", true, [](OverlayState&) {},
                                       OverlayPhase::alive},
                    ComposerScrollCase{"openWithADraft", true,
                                       [](OverlayState& s) { s.setAskOrbyDraft("half a thought"); },
                                       OverlayPhase::alive},
                    ComposerScrollCase{"openAndRecording", true,
                                       [](OverlayState& s) { s.beginAskOrbyVoiceCapture(); },
                                       OverlayPhase::expanded},
                    ComposerScrollCase{"openAndTranscribing", true,
                                       [](OverlayState& s) {
                                         s.beginAskOrbyVoiceCapture();
                                         s.finishAskOrbyVoiceCapture();
                                       },
                                       OverlayPhase::alive}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(NotchOverlayPanelTest, aScrollCollapsesOnceTheComposersRecordingStops) {
  showIn(OverlayPhase::expanded);
  state.setInlineComposerActive(true);
  state.beginAskOrbyVoiceCapture();
  scroll(beside(20), -30);
  EXPECT_EQ(state.phase(), OverlayPhase::expanded);
  state.finishAskOrbyVoiceCapture();
  scroll(beside(20), -30);
  EXPECT_EQ(state.phase(), OverlayPhase::alive);
}

TEST_F(NotchOverlayPanelTest, followsThePointerToAnotherScreenAndDisplayChanges) {
  desktop.write("screens.json", R"({"screens": [
      {"frame": [0, 0, 1512, 982], "visibleFrame": [0, 0, 1512, 950]},
      {"frame": [1512, 0, 1920, 1080], "visibleFrame": [1512, 0, 1920, 1055]}]})");
  showIn(OverlayPhase::alive);
  EXPECT_EQ(panel->frame(), Rect(378, 491, 756, 491));
  platform::setMouseLocation({2000, 1080});  // the top row belongs to the second screen
  panel->moveToTopOfActiveScreen();
  EXPECT_EQ(panel->frame(), Rect(1512 + 480, 540, 960, 540));
  EXPECT_EQ(state.screenProfile().screenWidth, 1920);

  desktop.write("screens.json", R"({"screens": [
      {"frame": [0, 0, 2560, 1440], "visibleFrame": [0, 0, 2560, 1415]}]})");
  platform::setMouseLocation({100, 100});
  platform::NotificationCenter::defaultCenter().post(
      {platform::screenParametersDidChangeNotification, nullptr, {}});
  settle();
  EXPECT_EQ(panel->frame(), Rect(640, 720, 1280, 720));
  EXPECT_EQ(state.screenProfile().screenWidth, 2560);
}

}  // namespace
}  // namespace brimlet
