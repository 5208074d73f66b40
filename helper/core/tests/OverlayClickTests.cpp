// Clicks on the overlay, delivered by the window server as the user makes them, and what the
// host hears of them.
#include <gtest/gtest.h>

#include "appkit/EventRouting.h"
#include "appkit/WindowHostingView.h"
#include "core/tests/AppDelegateFixture.h"

namespace brimlet::testing_support {
namespace {

using Lines = std::vector<std::string>;
using platform::EventType;
using platform::Point;

class OverlayClickTest : public AppDelegateTest {
 protected:
  OverlayClickTest() {
    launch();
    command({.type = HelperCommandType::activate});
    advance(1000);
  }
  // Where the view named `name` is drawn, at its centre, in screen coordinates.
  Point onScreen(const char* name) {
    NotchOverlayPanel& panel = app->panel();
    const platform::Rect frame = panel.host().hostingView().find(name).frame;
    EXPECT_FALSE(frame.isEmpty()) << name;
    return panel.convertPointToScreen(panel.host().convertPointToWindow(frame.center()));
  }
  // The pointer moves there and clicks, as the window server delivers it.
  void clickAt(Point at) {
    for (const EventType type :
         {EventType::mouseMoved, EventType::leftMouseDown, EventType::leftMouseUp}) {
      platform::postEvent(platform::Event(type, at));
      runPending();
    }
  }
};

TEST_F(OverlayClickTest, aClickOnTheAliveIslandTellsTheHostOrbyWasTapped) {
  events();
  clickAt(onScreen("eyePod"));
  EXPECT_EQ(events(), Lines{"orbyTapped"});
  EXPECT_TRUE(platform::Application::shared().isActive());
}

TEST_F(OverlayClickTest, aClickOnTheStopButtonOrTheRecordingRowAsksToStopOnce) {
  command({.type = HelperCommandType::startRecording, .sessionId = "S"});
  advance(1000);
  events();
  clickAt(onScreen("stopButton"));
  EXPECT_EQ(events(), Lines{"stopRequested sessionId=S"});
  clickAt(onScreen("WaveformView"));
  EXPECT_EQ(events(), Lines{"stopRequested sessionId=S"});
  EXPECT_EQ(overlay(), "recording shown mic");  // the capture runs on until the host stops it
}

TEST_F(OverlayClickTest, aClickBesideTheOverlayGoesToTheWindowsBelow) {
  // What the applications below the overlay receive: the events that go to no window of Brimlet.
  std::vector<std::pair<EventType, Point>> below;
  const auto otherApplications = platform::addGlobalMonitorForEvents(
      platform::kEventMaskLeftMouseDown | platform::kEventMaskLeftMouseUp,
      [&](const platform::Event& e) { below.emplace_back(e.type, e.locationInScreen); });
  ASSERT_TRUE(otherApplications);
  events();
  const Point island = onScreen("eyePod");
  const Point beside{island.x, island.y - 40};
  clickAt(beside);
  EXPECT_EQ(below, (std::vector<std::pair<EventType, Point>>{{EventType::leftMouseDown, beside},
                                                             {EventType::leftMouseUp, beside}}));
  EXPECT_EQ(events(), Lines{});
  EXPECT_FALSE(platform::Application::shared().isActive());
  platform::removeMonitor(*otherApplications);
}

// The expanded panel, opened by the pointer resting on the island.
class ExpandedPanelClickTest : public OverlayClickTest {
 protected:
  ExpandedPanelClickTest() {
    command({.type = HelperCommandType::updateTasks,
             .tasks = std::vector<TaskSummary>{
                 {.id = "task-7", .title = "Draft the report", .status = "running"}}});
    platform::postEvent(platform::Event(EventType::mouseMoved, onScreen("eyePod")));
    advance(1000);
    EXPECT_EQ(phase(), "expanded");
    events();
  }
  void type(const std::string& text) {
    platform::Event key(EventType::keyDown, {});
    key.keyCode = platform::keycode::none;
    key.characters = text;
    platform::postEvent(key);
    runPending();
  }
  void pressReturn() {
    platform::Event key(EventType::keyDown, {});
    key.keyCode = platform::keycode::returnKey;
    platform::postEvent(key);
    runPending();
  }
};

TEST_F(ExpandedPanelClickTest, aClickOnATaskChipNamesTheTask) {
  clickAt(onScreen("taskTitle"));
  EXPECT_EQ(events(), Lines{"taskTapped taskId=task-7"});
}

TEST_F(ExpandedPanelClickTest, theLowestChipOfATallPanelKeepsItOpenAndTakesTheClick) {
  std::vector<TaskSummary> tasks;
  for (int i = 0; i < 8; ++i) tasks.push_back({"task-" + std::to_string(i), "Task", "running"});
  command({.type = HelperCommandType::updateTasks, .tasks = tasks});
  OverlayState& state = app->overlayState();
  state.nowPlayingTitle = "Clair de Lune";
  state.hasNowPlaying = true;
  const platform::Date now = platform::Date::now();
  state.calendarEvents = std::vector<CalendarEvent>{
      {"1", "Stand-up", now.adding(600), now.adding(1800), false, platform::Color::white()},
      {"2", "Review", now.adding(3600), now.adding(5400), false, platform::Color::white()}};
  advance(100);
  NotchOverlayPanel& panel = app->panel();
  // The chips fill the grid column by column: the second is in the lower row.
  const platform::Rect lowest = panel.host().hostingView().findAll("taskTitle").at(1).frame;
  // The chip's lowest row of points, below the model's fixed size and its 10-point margin.
  const Point inHost{lowest.midX(), lowest.maxY() - 1};
  ASSERT_GT(inHost.y, state.interactionSize().height + 10);
  const Point chip = panel.convertPointToScreen(panel.host().convertPointToWindow(inHost));
  platform::postEvent(platform::Event(EventType::mouseMoved, chip));
  advance(500);  // past the 0.3 s collapse of a pointer outside
  EXPECT_EQ(phase(), "expanded");
  clickAt(chip);
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(ExpandedPanelClickTest, theDismissButtonDeactivatesTheOverlay) {
  clickAt(onScreen("dismissButton"));
  EXPECT_EQ(events(), Lines{"disabledByUser"});
  EXPECT_FALSE(app->isActivated());
}

TEST_F(ExpandedPanelClickTest, aPromptTypedIntoTheComposerIsSubmittedTrimmed) {
  clickAt(onScreen("askOrbyButton"));
  advance(500);
  type("  what is next? ");
  pressReturn();
  EXPECT_EQ(events(), Lines{"orbyPromptSubmitted prompt=what is next?"});
}

TEST_F(ExpandedPanelClickTest, theComposersMicrophoneRecordsAPrompt) {
  clickAt(onScreen("askOrbyButton"));
  advance(500);
  clickAt(onScreen("microphoneButton"));
  runPending();
  EXPECT_EQ(events(), Lines{"recordingStarted captureMode=orby-prompt"});
}

}  // namespace
}  // namespace brimlet::testing_support
