/*
 * Drives the animation controller on a virtual main loop with scripted random numbers and checks
 * what it writes to OverlayState: blink, breath, gaze, mood, audio pulse and music sway. Input
 * comes in two ways: stores into the state's members, and injected pointer and key events, which
 * reach the controller once the loop runs. Delays pass when a test advances the clock, so many
 * checks sit just before and just after the moment a change is due. The controller writes into the
 * state it was given, so the state must outlive it.
 */
#include "services/OrbyAnimationController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "appkit/EventInjection.h"
#include "appkit/Pointer.h"
#include "core/OverlayState.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "random/testing/ScriptedRandomSource.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

using platform::EventDestination;
using platform::EventMonitorScope;
using platform::EventType;
using platform::Point;

// On the default screen the persona's anchor lies at (756, 964.4); the vertical range is 176.76.
constexpr Point kAnchor{756, 964.4};
// The vertical eye offset is the distance divided by this range and limited to 1: 100 points below
// the anchor give 100 / 176.76 = 0.566, and from 176.76 points on the offset stays at 1.
constexpr double kRangeY = 176.76;
// The blink delay ranges.
constexpr std::pair<double, double> kUsualBlink{2.5, 5.5};
// Scripts and draw counts refer to a range by its bounds, so these must equal the ones the
// controller asks for. A scripted 0 stands for the lower end and 1 for the upper one: in the usual
// range 0 gives 2.5 s and 1 gives 5.5 s.
constexpr std::pair<double, double> kSleepyBlink{1.5, 3.0};
constexpr std::pair<double, double> kExcitedBlink{1.8, 3.5};

// Screen y grows upwards, so below means subtracting, while a downward gaze is a positive y
// offset.
Point below(double distance) {
  return {kAnchor.x, kAnchor.y - distance};
}

// Every store into one member after the recorder was made, with its virtual time in seconds.
template <class T>
struct Timeline {
  // The sink captures this, so a recorder must not be copied or moved. The entries are declared
  // before the subscription: they exist when the sink first runs and are still there when the
  // subscription ends.
  Timeline(platform::Published<T>& member, platform::RunLoop& loop)
      : subscription(member.publisher().sink([this, &loop](const T& value) {
          entries.emplace_back(platform::toSeconds(loop.now()), value);
        })) {
    // Drops a value that arrives while subscribing, since it is not a store made after the
    // recorder.
    entries.clear();
  }
  std::vector<std::pair<double, T>> entries;
  platform::Subscription subscription;
};

void expectTimeline(const std::vector<std::pair<double, double>>& actual,
                    const std::vector<std::pair<double, double>>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].first, expected[i].first, 1e-6) << "store " << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << "store " << i;
  }
}

class OrbyAnimationTest : public testing::Test {
 protected:
  // The members, the controller among them, already exist when this body runs. 400 points is past
  // the distance at which Orby loses interest, so the parked pointer doesn't make it curious.
  OrbyAnimationTest() {
    ::testing::internal::CaptureStderr();
    platform::setMouseLocation(below(400));
    state.activate();
  }
  ~OrbyAnimationTest() override {
    // The controller goes while the state and the loop still live and stderr is still captured, so
    // what it logs on the way out stays out of the test output.
    orby.reset();
    platform::resetEventMonitors();
    ::testing::internal::GetCapturedStderr();
  }

  void advance(double seconds) { main.loop().advanceBy(platform::seconds(seconds)); }
  // Injecting queues the event; running the loop delivers it without moving the clock. The event
  // goes to another application because global monitors don't see an application's own events.
  void movePointer(Point to) {
    platform::injectEvent(platform::Event{EventType::mouseMoved, to, 0},
                          EventDestination::otherApplication);
    main.loop().runUntilIdle();
  }
  void pressKey() {
    platform::injectEvent(platform::Event{EventType::keyDown, {}, 0},
                          EventDestination::otherApplication);
    main.loop().runUntilIdle();
  }
  std::vector<platform::fixtures::ScriptedRandomSource::Draw> blinkDraws(
      std::pair<double, double> range) const {
    return random.drawsOver(range.first, range.second);
  }
  // Reading ends the capture, so a new one begins at once; the destructor counts on a running one.
  std::vector<std::string> takeLog() {
    std::istringstream text(::testing::internal::GetCapturedStderr());
    ::testing::internal::CaptureStderr();
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  std::size_t monitors(platform::EventMask mask) const {
    return platform::installedMonitorCount(EventMonitorScope::global, mask);
  }
  static std::vector<TaskSummary> runningTask() { return {{"t1", "Build", "running"}}; }

  // The order matters: members are destroyed in reverse, so the controller goes first, then the
  // state, the random source and at last the loop.
  platform::VirtualMainLoop main;
  platform::fixtures::TemporaryDesktop desktop;
  platform::fixtures::ScriptedRandomSource random;
  platform::ScopedRandomSource randomScope{random};
  OverlayState state;
  std::unique_ptr<OrbyAnimationController> orby = std::make_unique<OrbyAnimationController>(state);
};

TEST_F(OrbyAnimationTest, startAndStopLogAndInstallEachMonitorOnce) {
  const auto pointerMask = platform::kEventMaskMouseMoved | platform::kEventMaskLeftMouseDragged;
  orby->start();
  orby->start();
  EXPECT_EQ(monitors(pointerMask), 1u);
  EXPECT_EQ(monitors(platform::kEventMaskKeyDown), 1u);
  orby->stop();
  EXPECT_EQ(monitors(~platform::EventMask{0}), 0u);
  EXPECT_EQ(main.loop().validTimerCount(), 0u);
  orby->start();
  EXPECT_EQ(monitors(pointerMask), 1u);
  EXPECT_EQ(monitors(platform::kEventMaskKeyDown), 1u);

  const std::string started = "[OrbyAnim] start() phase=alive";
  const std::string done = "[OrbyAnim] start() done — all systems active";
  EXPECT_EQ(takeLog(), (std::vector<std::string>{started, done, started, done, "[OrbyAnim] stop()",
                                                 started, done}));
}

TEST_F(OrbyAnimationTest, aRefusedKeyMonitorLeavesKeysUnseenUntilALaterStart) {
  platform::refuseMonitors(EventMonitorScope::global, platform::kEventMaskKeyDown);
  orby->start();
  pressKey();
  EXPECT_EQ(state.orbyEyeOffset(), (Point{0, 0}));

  platform::allowMonitors();
  // The pointer monitor from the first start stays, and this start adds the missing one for keys.
  orby->start();
  EXPECT_EQ(monitors(platform::kEventMaskMouseMoved), 1u);
  pressKey();
  EXPECT_EQ(state.orbyEyeOffset(), (Point{0, 0.72}));
}

TEST_F(OrbyAnimationTest, blinksOnceOrTwiceAtTheScriptedDelays) {
  random.script(kUsualBlink.first, kUsualBlink.second, {0, 1});
  random.script(0, 1, {0.5, 0.1});  // a single blink, then a double one
  Timeline blink(state.orbyBlinkProgress, main.loop());
  orby->start();
  advance(9);
  // The eyes shut for 0.09 s and the next delay counts from their opening: 2.59 + 5.5 = 8.09. In
  // the double blink the second closing comes 0.15 s after the first opening and lasts 0.08 s.
  expectTimeline(blink.entries, {{2.5, 0.06},
                                 {2.59, 1.0},
                                 // 5.5 s after the first blink ended
                                 {8.09, 0.06},
                                 {8.18, 1.0},
                                 {8.33, 0.06},
                                 {8.41, 1.0}});
  // One draw at start and one after each of the two sequences; the double blink counts as one
  // sequence.
  EXPECT_EQ(blinkDraws(kUsualBlink).size(), 3u);
  EXPECT_EQ(random.drawsOver(0, 1).size(), 2u);
}

TEST_F(OrbyAnimationTest, drawsEachBlinkDelayFromTheRangeOfTheMoodAtThatMoment) {
  struct Case {
    OrbyMood mood;
    std::pair<double, double> range;
  };
  const Case cases[] = {{OrbyMood::sleepy, kSleepyBlink},
                        {OrbyMood::excited, kExcitedBlink},
                        {OrbyMood::calm, kUsualBlink},
                        {OrbyMood::thinking, kUsualBlink}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.mood)));
    const auto before = blinkDraws(c.range).size();
    state.orbyMood = c.mood;
    orby->start();  // the first delay is drawn before any mood rule runs
    EXPECT_EQ(blinkDraws(c.range).size(), before + 1);
  }

  // The next delay takes the mood at the end of the sequence: sleepy from the top of its range.
  random.script(kSleepyBlink.first, kSleepyBlink.second, {1});
  random.script(0, 1, {0.9});
  state.orbyMood = OrbyMood::calm;
  orby->start();
  Timeline blink(state.orbyBlinkProgress, main.loop());
  advance(4.05);  // the calm delay of 4.0 s (fallback 0.5) has passed: the eyes are shut
  state.orbyMood = OrbyMood::sleepy;
  advance(3.1);
  // Shut at 4.0, open at 4.09, shut again at 7.09; the next opening at 7.18 lies past the end at
  // 7.15.
  ASSERT_EQ(blink.entries.size(), 3u);
  EXPECT_NEAR(blink.entries[2].first, 4.09 + 3.0, 1e-6);
}

TEST_F(OrbyAnimationTest, aBlinkDueWhileNotAliveOnlyDrawsTheNextDelay) {
  random.script(kUsualBlink.first, kUsualBlink.second, {0, 0, 0});
  orby->start();
  state.deactivate();
  Timeline blink(state.orbyBlinkProgress, main.loop());
  // The blinks due at 2.5 s and 5 s write nothing, but each still draws a delay, so the chain of
  // timers goes on.
  advance(5.1);
  EXPECT_TRUE(blink.entries.empty());
  EXPECT_EQ(blinkDraws(kUsualBlink).size(), 3u);  // at start, 2.5 s and 5 s
}

TEST_F(OrbyAnimationTest, aBlinkUnderWayAtStopFinishesAndKeepsBlinking) {
  random.script(kUsualBlink.first, kUsualBlink.second, {0});
  random.script(0, 1, {0.9});
  orby->start();
  advance(2.55);
  // stop() comes between the closing at 2.5 s and the opening at 2.59 s; without that opening the
  // eyes would stay shut.
  orby->stop();
  EXPECT_EQ(state.orbyBlinkProgress(), 0.06);
  advance(0.05);
  EXPECT_EQ(state.orbyBlinkProgress(), 1.0);
  EXPECT_EQ(main.loop().validTimerCount(), 1u);  // the next blink
  orby->start();
  EXPECT_EQ(blinkDraws(kUsualBlink).size(), 3u);
}

TEST_F(OrbyAnimationTest, breathesWhileAliveFromTheRestingPhase) {
  state.orbyBreathPhase = 1;
  orby->start();
  EXPECT_EQ(state.orbyBreathPhase(), 0);
  Timeline breath(state.orbyBreathPhase, main.loop());
  advance(5.5);
  state.show("s1", OverlayIntent::typeText);  // compact: the breath pauses
  // Runs to 9.1 s, past the beats at 7.2 s and 9.0 s, which must not be stored.
  advance(3.6);
  expectTimeline(breath.entries, {{1.8, 1}, {3.6, 0}, {5.4, 1}});
}

TEST_F(OrbyAnimationTest, pointerDistanceMovesTheMoodWithHysteresis) {
  struct Step {
    double distance;
    OrbyMood mood;
  };
  struct Path {
    const char* what;
    OrbyMood from;
    bool runningTask;
    std::vector<Step> steps;
  };
  // The limits differ by direction: at 159 points Orby turns curious, at 200 it lets go, and 180
  // in between keeps either mood, so a pointer hovering near one limit doesn't make the mood
  // flicker.
  const Path paths[] = {
      {"calm, near, middle, far",
       OrbyMood::calm,
       false,
       {{150, OrbyMood::curious}, {180, OrbyMood::curious}, {201, OrbyMood::calm}}},
      {"calm stays calm in the middle band",
       OrbyMood::calm,
       false,
       {{180, OrbyMood::calm}, {159, OrbyMood::curious}, {200, OrbyMood::calm}}},
      {"far with a running task",
       OrbyMood::curious,
       true,
       {{180, OrbyMood::curious}, {201, OrbyMood::focused}}},
      {"sleepy and near", OrbyMood::sleepy, false, {{150, OrbyMood::curious}}},
      {"sleepy and far wakes up", OrbyMood::sleepy, false, {{180, OrbyMood::excited}}},
  };
  orby->start();
  for (const Path& path : paths) {
    SCOPED_TRACE(path.what);
    state.updateTasks(path.runningTask ? runningTask() : std::vector<TaskSummary>{}, {});
    // Set after the tasks, because updateTasks can change the mood itself, for example from calm
    // to focused.
    state.orbyMood = path.from;
    for (const Step& step : path.steps) {
      movePointer(below(step.distance));
      EXPECT_EQ(state.orbyMood(), step.mood) << "at " << step.distance;
      EXPECT_NEAR(state.orbyEyeOffset().y, std::min(step.distance / kRangeY, 1.0), 1e-9);
    }
  }
  // The wake-up lasts 0.8 s, then the baseline.
  advance(0.79);
  EXPECT_EQ(state.orbyMood(), OrbyMood::excited);
  advance(0.02);
  EXPECT_EQ(state.orbyMood(), OrbyMood::calm);
}

TEST_F(OrbyAnimationTest, pointerMovesAreIgnoredUnlessOrbyIsAlive) {
  orby->start();
  state.deactivate();
  movePointer(below(100));
  EXPECT_EQ(state.orbyEyeOffset(), (Point{0, 0}));
  EXPECT_EQ(state.orbyMood(), OrbyMood::calm);
}

TEST_F(OrbyAnimationTest, keyPressesGlanceDownAtMostOnceEveryThreeTenthsOfASecond) {
  orby->start();
  Timeline gaze(state.orbyEyeOffset, main.loop());
  const Point atPointer{0, 1};  // the pointer rests 400 points below the anchor
  pressKey();                   // accepted
  advance(0.2);
  pressKey();  // too soon: neither glances nor resets the throttle
  advance(0.15);
  // Had the refused press at 0.2 s reset the throttle, this one would come just 0.15 s later and
  // be refused too.
  pressKey();  // 0.35 s after the first
  advance(1.0);
  // An accepted press plans its own look back 0.4 s later, and a later press doesn't cancel it:
  // the look back at 0.4 s belongs to the first press and cuts the second glance short after 0.05
  // s. The run ends at 1.35 s, before the first idle drift at 1.4 s could add an entry.
  ASSERT_EQ(gaze.entries.size(), 4u);
  const std::pair<double, Point> expected[] = {
      {0, {0, 0.72}}, {0.35, {0, 0.72}}, {0.4, atPointer}, {0.75, atPointer}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(gaze.entries[i].first, expected[i].first, 1e-6) << i;
    EXPECT_NEAR(gaze.entries[i].second.y, expected[i].second.y, 1e-9) << i;
  }
}

TEST_F(OrbyAnimationTest, aKeyPressWakesASleepyOrbyForEightTenthsOfASecond) {
  state.orbyMood = OrbyMood::sleepy;
  orby->start();
  EXPECT_EQ(state.orbyMood(), OrbyMood::sleepy);  // the alive rule spares it
  pressKey();
  EXPECT_EQ(state.orbyMood(), OrbyMood::excited);
  advance(0.79);
  EXPECT_EQ(state.orbyMood(), OrbyMood::excited);
  advance(0.02);
  EXPECT_EQ(state.orbyMood(), OrbyMood::calm);
}

TEST_F(OrbyAnimationTest, pulsesWithTheLoudestLevelWhileRecordingAndDecaysAfter) {
  orby->start();
  state.show("s1", OverlayIntent::typeText);
  state.levelHistory = {0.2, 0.9, 0.3};  // not recording: no pulse
  EXPECT_EQ(state.orbyAudioPulse(), 0);
  state.setRecording();
  state.levelHistory = {};
  EXPECT_EQ(state.orbyAudioPulse(), 0);
  state.levelHistory = {0.2, 0.7, 0.3};
  EXPECT_EQ(state.orbyAudioPulse(), 0.7);
  advance(1);
  EXPECT_EQ(state.orbyAudioPulse(), 0.7);

  Timeline pulse(state.orbyAudioPulse, main.loop());
  state.setProcessing();
  advance(3);
  // 0.7 · 0.85^26 is still above 0.01; the 27th tick snaps to 0, and nothing is written after.
  ASSERT_EQ(pulse.entries.size(), 27u);
  for (std::size_t i = 0; i < 26; ++i) {
    EXPECT_NEAR(pulse.entries[i].second, 0.7 * std::pow(0.85, static_cast<double>(i + 1)), 1e-9);
    // The tolerance is a whole tick of 0.08 s, so it doesn't matter where between two ticks the
    // phase change falls.
    EXPECT_NEAR(pulse.entries[i].first, 1 + 0.08 * static_cast<double>(i + 1), 0.08);
  }
  EXPECT_EQ(pulse.entries.back().second, 0);
}

TEST_F(OrbyAnimationTest, aResultMakesOrbyExcitedThenHappyWhileStillAlive) {
  struct Case {
    const char* what;
    OverlayPhase result;
    bool leaveBeforeHappy;
    OrbyMood afterExcitement;
  };
  const Case cases[] = {
      {"success", OverlayPhase::success, false, OrbyMood::happy},
      {"clipboard", OverlayPhase::clipboard, false, OrbyMood::happy},
      {"success, then compact at 1 s", OverlayPhase::success, true, OrbyMood::calm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own model and controller, so a delayed mood from one case can't reach the
    // next. The model comes first because it must outlive the controller.
    OverlayState model;
    model.activate();
    OrbyAnimationController controller(model);
    controller.start();
    model.orbyMood = OrbyMood::curious;
    model.showResult(c.result, "Copied");
    EXPECT_EQ(model.orbyMood(), OrbyMood::excited);
    // Orby is excited until 1.5 s, then happy until 3 s, then calm; the checks lie at 1.49, 1.51,
    // 2.98 and 3.01 s. When the phase has turned compact by 1.5 s, the happy part is skipped.
    advance(1.0);
    if (c.leaveBeforeHappy) model.phase = OverlayPhase::compact;
    advance(0.49);
    EXPECT_EQ(model.orbyMood(), OrbyMood::excited);
    advance(0.02);
    EXPECT_EQ(model.orbyMood(), c.afterExcitement);
    advance(1.47);
    EXPECT_EQ(model.orbyMood(), c.afterExcitement);
    advance(0.03);
    EXPECT_EQ(model.orbyMood(), OrbyMood::calm);
    controller.stop();
  }
}

TEST_F(OrbyAnimationTest, eachPhaseSetsItsMood) {
  struct Case {
    OverlayPhase phase;
    OrbyMood from;
    OrbyMood to;
  };
  const Case cases[] = {
      {OverlayPhase::hidden, OrbyMood::curious, OrbyMood::curious},
      {OverlayPhase::idle, OrbyMood::curious, OrbyMood::curious},
      {OverlayPhase::compact, OrbyMood::curious, OrbyMood::curious},
      {OverlayPhase::info, OrbyMood::curious, OrbyMood::curious},
      {OverlayPhase::alive, OrbyMood::curious, OrbyMood::calm},
      {OverlayPhase::alive, OrbyMood::sleepy, OrbyMood::sleepy},
      {OverlayPhase::recording, OrbyMood::calm, OrbyMood::listening},
      {OverlayPhase::processing, OrbyMood::calm, OrbyMood::thinking},
      {OverlayPhase::expanded, OrbyMood::calm, OrbyMood::curious},
      {OverlayPhase::error, OrbyMood::calm, OrbyMood::alert},
  };
  orby->start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.phase)));
    // The mood comes first, since storing the phase applies its rule at once. The error row must
    // stay last: the check after the loop waits for its alert to end.
    state.orbyMood = c.from;
    state.phase = c.phase;
    EXPECT_EQ(state.orbyMood(), c.to);
  }
  // The error's alert lasts 2.5 s, then the baseline.
  advance(2.49);
  EXPECT_EQ(state.orbyMood(), OrbyMood::alert);
  advance(0.02);
  EXPECT_EQ(state.orbyMood(), OrbyMood::calm);
}

TEST_F(OrbyAnimationTest, runningTasksFocusACalmOrSleepyOrbyInTheAliveAndExpandedPhases) {
  struct Case {
    const char* what;
    OverlayPhase phase;
    OrbyMood from;
    bool running;
    OrbyMood to;
  };
  const Case cases[] = {
      {"calm", OverlayPhase::alive, OrbyMood::calm, true, OrbyMood::focused},
      {"sleepy", OverlayPhase::alive, OrbyMood::sleepy, true, OrbyMood::focused},
      {"curious is left alone", OverlayPhase::alive, OrbyMood::curious, true, OrbyMood::curious},
      {"expanded", OverlayPhase::expanded, OrbyMood::calm, true, OrbyMood::focused},
      {"compact is left alone", OverlayPhase::compact, OrbyMood::calm, true, OrbyMood::calm},
      {"the last task ends", OverlayPhase::alive, OrbyMood::focused, false, OrbyMood::calm},
      {"no task, not focused", OverlayPhase::alive, OrbyMood::sleepy, false, OrbyMood::sleepy},
  };
  orby->start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The phase is stored before the mood, because the alive phase would turn curious into calm
    // before the tasks are updated.
    state.phase = c.phase;
    state.orbyMood = c.from;
    state.updateTasks(c.running ? runningTask() : std::vector<TaskSummary>{{"t", "Done", "done"}},
                      {});
    EXPECT_EQ(state.orbyMood(), c.to);
  }
}

TEST_F(OrbyAnimationTest, growsSleepyAfterThirtySecondsIdleAndWakesOnInteraction) {
  orby->start();
  // Idleness is checked every 5 s and must exceed 30 s, so exactly 30 s is not enough and the tick
  // at 35 s brings the sleep.
  advance(34.9);  // the tick at 30 s finds exactly 30 s idle
  EXPECT_EQ(state.orbyMood(), OrbyMood::calm);
  advance(0.2);
  EXPECT_EQ(state.orbyMood(), OrbyMood::sleepy);
  const auto usualBefore = blinkDraws(kUsualBlink).size();
  // Delays from the middle of the usual range make a blink start every 4.09 s; the one at 36.72 s
  // ends at 36.81 s and draws the sleepy delay.
  advance(3.5);  // a blink falls due and the next delay is a sleepy one
  EXPECT_EQ(blinkDraws(kSleepyBlink).size(), 1u);
  EXPECT_EQ(blinkDraws(kUsualBlink).size(), usualBefore);

  // A phase change counts as interaction; the alive rule spares the sleepy mood.
  state.phase = OverlayPhase::compact;
  state.phase = OverlayPhase::alive;
  EXPECT_EQ(state.orbyMood(), OrbyMood::sleepy);
  advance(1.5);  // the tick at 40 s finds 1.4 s idle
  EXPECT_EQ(state.orbyMood(), OrbyMood::excited);
  advance(1.0);
  EXPECT_EQ(state.orbyMood(), OrbyMood::calm);
}

TEST_F(OrbyAnimationTest, aRunningTaskKeepsOrbyAwake) {
  state.updateTasks(runningTask(), {});
  orby->start();
  EXPECT_EQ(state.orbyMood(), OrbyMood::focused);
  advance(60);
  EXPECT_EQ(state.orbyMood(), OrbyMood::focused);
}

TEST_F(OrbyAnimationTest, aTimedMoodWaitsOutAnEventTrackingLoopWhileTheEyesKeepBlinking) {
  orby->start();
  state.phase = OverlayPhase::error;
  Timeline blink(state.orbyBlinkProgress, main.loop());
  {
    // Timed mood changes don't run in this mode, so the alert outlives its 2.5 s. Once the scope
    // ends, the overdue change runs without the clock moving on.
    platform::RunLoop::ModeScope tracking(main.loop(), platform::RunLoopMode::eventTracking);
    advance(6);
    EXPECT_EQ(state.orbyMood(), OrbyMood::alert);
  }
  EXPECT_FALSE(blink.entries.empty());  // the blink timer runs in the common modes
  main.loop().runUntilIdle();
  EXPECT_EQ(state.orbyMood(), OrbyMood::calm);
}

TEST_F(OrbyAnimationTest, ambientMotionDriftsTheGazeOnlyWhenThePointerAndKeysRest) {
  random.script(-0.18, 0.18, {1, 0.5});
  random.script(-0.10, 0.14, {0, 0.5});
  state.orbyEyeOffset = Point{1, -1};
  orby->start();
  advance(1.45);
  // The drift keeps 0.45 of x and 0.3 of y, adds the drawn amounts and limits the sums: 0.45 +
  // 0.18 = 0.63 is cut to 0.58, and -0.3 - 0.10 = -0.40 to -0.24.
  EXPECT_NEAR(state.orbyEyeOffset().x, 0.58, 1e-12);
  EXPECT_NEAR(state.orbyEyeOffset().y, -0.24, 1e-12);

  // A pointer event off every screen moves nothing, but counts as activity.
  advance(0.95);
  movePointer({-100, -100});
  EXPECT_NEAR(state.orbyEyeOffset().x, 0.58, 1e-12);
  advance(0.45);  // the tick at 2.8 s comes 0.4 s after the pointer moved
  EXPECT_EQ(random.drawsOver(-0.18, 0.18).size(), 1u);
  // The tick at 4.2 s comes 1.8 s after the pointer event and drifts again, now with draws from
  // mid-range, 0 and 0.02.
  advance(1.4);
  EXPECT_EQ(random.drawsOver(-0.18, 0.18).size(), 2u);
  EXPECT_NEAR(state.orbyEyeOffset().x, 0.45 * 0.58, 1e-12);
  EXPECT_NEAR(state.orbyEyeOffset().y, 0.3 * -0.24 + 0.02, 1e-12);
}

class OrbyMusicVibeTest : public OrbyAnimationTest {
 protected:
  // The first tick gets a jitter of 0.06 for the sway and -0.04 for the bounce; the second gets 0
  // for both, so there the wave is checked alone.
  OrbyMusicVibeTest() {
    random.script(-0.06, 0.06, {1, 0.5});
    random.script(-0.04, 0.04, {0, 0.5});
  }
  // Just after the first two ticks of a vibe that starts now.
  void expectFirstTwoSteps() {
    // Ticks come every 0.42 s. Tick n uses the angle 0.7n for the sway and twice that for the
    // bounce: the first gives 0.35 · 0.644 + 0.06 = 0.285 and 0.5 · 0.985 - 0.04 = 0.453.
    advance(0.43);
    EXPECT_NEAR(state.musicSwayX(), 0.35 * std::sin(0.7) + 0.06, 1e-12);
    EXPECT_NEAR(state.musicBounce(), 0.5 * std::abs(std::sin(1.4)) - 0.04, 1e-12);
    advance(0.42);
    EXPECT_NEAR(state.musicSwayX(), 0.35 * std::sin(1.4), 1e-12);
    EXPECT_NEAR(state.musicBounce(), 0.5 * std::abs(std::sin(2.8)), 1e-12);
  }
};

TEST_F(OrbyMusicVibeTest, startsWhenATrackAppearsInEitherStoreOrder) {
  for (const bool playingFirst : {true, false}) {
    SCOPED_TRACE(playingFirst ? "playing flag first" : "track flag first");
    OverlayState model;
    model.activate();
    OrbyAnimationController controller(model);
    controller.start();
    // The controller is already running, so the stores themselves must start the sway, whichever
    // comes second.
    if (playingFirst) {
      model.nowPlayingIsPlaying = true;  // the order the now-playing service stores them in
      model.hasNowPlaying = true;
    } else {
      model.hasNowPlaying = true;
      model.nowPlayingIsPlaying = true;
    }
    advance(0.43);
    EXPECT_NE(model.musicSwayX(), 0);
    controller.stop();
  }
}

TEST_F(OrbyMusicVibeTest, swaysFromStepZeroAndStopsAtOnceOnPause) {
  state.hasNowPlaying = true;
  state.nowPlayingIsPlaying = true;
  orby->start();
  expectFirstTwoSteps();

  state.nowPlayingIsPlaying = false;
  EXPECT_EQ(state.musicSwayX(), 0);
  EXPECT_EQ(state.musicBounce(), 0);
  advance(1);
  // Still the two draws from before the pause, so no tick came after it.
  EXPECT_EQ(random.drawsOver(-0.06, 0.06).size(), 2u);

  // Playing again starts over from the first step.
  random.script(-0.06, 0.06, {1});
  random.script(-0.04, 0.04, {0});
  state.nowPlayingIsPlaying = true;
  advance(0.43);
  EXPECT_NEAR(state.musicSwayX(), 0.35 * std::sin(0.7) + 0.06, 1e-12);
}

TEST_F(OrbyMusicVibeTest, stopsAtOnceWhenTheTrackGoesAway) {
  state.hasNowPlaying = true;
  state.nowPlayingIsPlaying = true;
  orby->start();
  advance(0.42);
  // The playing flag stays true; losing the track is enough to stop.
  state.hasNowPlaying = false;
  EXPECT_EQ(state.musicSwayX(), 0);
  EXPECT_EQ(state.musicBounce(), 0);
  advance(1);
  EXPECT_EQ(random.drawsOver(-0.06, 0.06).size(), 1u);
}

TEST_F(OrbyAnimationTest, workPendingWhenTheControllerGoesDoesNothing) {
  random.script(kUsualBlink.first, kUsualBlink.second, {0});
  orby->start();
  state.showResult(OverlayPhase::success, "Done");  // a delayed happy mood is on its way
  pressKey();                                       // and a glance back
  advance(2.55);                                    // mid-blink
  movePointer(below(100));
  // Queued but not delivered, since the loop doesn't run again before the controller is gone.
  platform::injectEvent(platform::Event{EventType::mouseMoved, below(300), 0},
                        EventDestination::otherApplication);
  orby.reset();
  EXPECT_EQ(monitors(~platform::EventMask{0}), 0u);
  const OrbyMood mood = state.orbyMood();
  const Point gaze = state.orbyEyeOffset();
  advance(10);
  // The opening due at 2.59 s doesn't come, unlike after stop(), so the eyes stay as they were
  // when the controller went.
  EXPECT_EQ(state.orbyBlinkProgress(), 0.06);
  EXPECT_EQ(state.orbyMood(), mood);
  EXPECT_EQ(state.orbyEyeOffset(), gaze);
}

}  // namespace
}  // namespace brimlet
