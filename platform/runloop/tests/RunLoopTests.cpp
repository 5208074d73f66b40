/*
 * Checks a run loop's contract for posted blocks, timers, modes, nested waiting and stopping. Most
 * cases build a VirtualMainLoop, so timers seconds or an hour away come due by moving a virtual
 * clock, while the timeouts given to runUntil are real time. A test schedules work first and then
 * drives the loop from its own thread; other threads only post. One case uses a plain RunLoop
 * installed through ScopedMainLoop, and the last one checks a poster that outlives its loop.
 */
#include "runloop/RunLoop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(RunLoop, runsPostedBlocksOnePerTurnInOrder) {
  VirtualMainLoop main;
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) main.loop().post([&ran, i] { ran.push_back(i); });
  // A turn takes one block even though three are queued, so only 0 has run here; runUntilIdle then
  // drains 1 and 2.
  EXPECT_TRUE(main.loop().runOneTurn());
  EXPECT_EQ(ran, std::vector<int>{0});
  main.loop().runUntilIdle();
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(main.loop().runOneTurn());
}

TEST(RunLoop, firesTimersInDueOrderWhileAdvancingVirtualTime) {
  VirtualMainLoop main;
  std::vector<std::string> fired;
  // The later timer is scheduled first, so the firing order can only come from the due times.
  auto late = main.loop().scheduleTimer(seconds(0.3), false, RunLoopMode::defaultMode, [&] {
    fired.push_back("late@" + std::to_string(toSeconds(main.loop().now())));
  });
  auto early = main.loop().scheduleTimer(seconds(0.1), false, RunLoopMode::defaultMode,
                                         [&] { fired.push_back("early"); });
  // The clock goes to 0.2, past 0.1 but short of 0.3; the next advance takes it to 0.4 and past
  // the second timer.
  main.loop().advanceBy(seconds(0.2));
  EXPECT_EQ(fired, std::vector<std::string>{"early"});
  main.loop().advanceBy(seconds(0.2));
  ASSERT_EQ(fired.size(), 2u);
  // Searching backwards from position 0 makes this a "starts with" check, which ignores the
  // further decimals that std::to_string prints. The block must see 0.3, its own due time, and not
  // 0.4, where the advance ends.
  EXPECT_EQ(fired[1].rfind("late@0.3", 0), 0u);
  EXPECT_DOUBLE_EQ(toSeconds(main.loop().now()), 0.4);
  EXPECT_FALSE(late.isValid());
}

TEST(RunLoop, repeatingTimerSkipsMissedPeriodsAndStopsWhenInvalidated) {
  VirtualMainLoop main;
  int ticks = 0;
  auto timer =
      main.loop().scheduleTimer(seconds(1.5), true, RunLoopModes::common(), [&] { ++ticks; });
  // The due times 1.5, 3.0 and 4.5 lie within 4.6 seconds and 6.0 does not, hence three ticks from
  // a single advance.
  main.loop().advanceBy(seconds(4.6));
  EXPECT_EQ(ticks, 3);
  timer.invalidate();
  main.loop().advanceBy(seconds(10));
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(main.loop().validTimerCount(), 0u);
}

TEST(RunLoop, timerOutsideCurrentModeWaitsUntilTheLoopIsBackInIt) {
  VirtualMainLoop main;
  int defaultOnly = 0;
  int common = 0;
  auto a = main.loop().scheduleTimer(seconds(0.35), false, RunLoopMode::defaultMode,
                                     [&] { ++defaultOnly; });
  auto b =
      main.loop().scheduleTimer(seconds(0.35), false, RunLoopModes::common(), [&] { ++common; });
  {
    // Holds the loop in event tracking until the inner block closes. Both timers come due at 0.35,
    // but only the one scheduled for the common modes may fire during this second.
    RunLoop::ModeScope tracking(main.loop(), RunLoopMode::eventTracking);
    main.loop().advanceBy(seconds(1));
    EXPECT_EQ(defaultOnly, 0);
    EXPECT_EQ(common, 1);
  }
  // The timer that was held back is already overdue, so it needs no further advance once the
  // default mode is current again.
  main.loop().runUntilIdle();
  EXPECT_EQ(defaultOnly, 1);
}

TEST(RunLoop, timerInvalidatedByAnEarlierTimerOfTheSameTurnDoesNotFire) {
  VirtualMainLoop main;
  // Declared before the first timer's block so that the block can capture it by reference; the
  // real handle is assigned below, before time moves.
  Timer second;
  int secondFired = 0;
  auto first = main.loop().scheduleTimer(seconds(1), false, RunLoopMode::defaultMode,
                                         [&] { second.invalidate(); });
  second = main.loop().scheduleTimer(seconds(1), false, RunLoopMode::defaultMode,
                                     [&] { ++secondFired; });
  main.loop().advanceBy(seconds(2));
  EXPECT_EQ(secondFired, 0);
}

TEST(RunLoop, repeatingTimerMayInvalidateItselfFromItsBlock) {
  VirtualMainLoop main;
  // The block refers to this variable, not to a copy, so when it fires it finds the handle
  // assigned after scheduling.
  Timer timer;
  int ticks = 0;
  timer = main.loop().scheduleTimer(seconds(0.1), true, RunLoopModes::common(), [&] {
    if (++ticks == 2) timer.invalidate();
  });
  main.loop().advanceBy(seconds(1));
  EXPECT_EQ(ticks, 2);
}

TEST(RunLoop, runUntilWaitsForBlocksPostedFromOtherThreads) {
  VirtualMainLoop main;
  // A plain bool is enough: the worker only posts, and the block that writes it runs inside
  // runUntil on this thread.
  bool arrived = false;
  std::thread worker([&] { main.loop().post([&] { arrived = true; }); });
  EXPECT_TRUE(main.loop().runUntil([&] { return arrived; }));
  worker.join();
}

TEST(RunLoop, runUntilGivesUpAfterItsRealTimeout) {
  VirtualMainLoop main;
  EXPECT_FALSE(main.loop().runUntil([] { return false; }, std::chrono::milliseconds(20)));
}

TEST(RunLoop, runUntilAsksItsConditionAtTheTimeoutWithoutHoldingTheLoop) {
  VirtualMainLoop main;
  int asked = 0;
  // A condition that runs the loop itself, or posts to it, must not wait for the loop's lock.
  EXPECT_FALSE(main.loop().runUntil(
      [&] {
        ++asked;
        main.loop().post([] {});
        // The nested wait always times out and returns false, so the outer condition never holds
        // and has to be asked again.
        return main.loop().runUntil([] { return false; }, std::chrono::milliseconds(1));
      },
      std::chrono::milliseconds(20)));
  EXPECT_GE(asked, 2);
}

TEST(RunLoop, runReturnsOnStopAndJumpsVirtualTimeToTimers) {
  VirtualMainLoop main;
  auto t = main.loop().scheduleTimer(seconds(60), false, RunLoopMode::defaultMode,
                                     [&] { main.loop().stop(); });
  // Nothing but the timer can end this run, so the clock must jump the 60 seconds by itself.
  main.loop().run();
  EXPECT_DOUBLE_EQ(toSeconds(main.loop().now()), 60.0);
}

TEST(RunLoop, stopRequestedBeforeRunEndsItAtOnce) {
  VirtualMainLoop main;
  const Instant start = main.loop().now();
  bool sentinelRan = false;
  // Ends the run an hour of virtual time later should the early stop be lost, so that the test
  // fails at once rather than hangs.
  auto sentinel = main.loop().scheduleTimer(seconds(3600), false, RunLoopMode::defaultMode, [&] {
    sentinelRan = true;
    main.loop().stop();
  });
  // The stop comes while nothing is running, so it has to be remembered for the next run; the
  // unchanged clock below shows that no timer was waited for.
  main.loop().stop();
  main.loop().run();
  EXPECT_FALSE(sentinelRan);
  EXPECT_EQ(main.loop().now(), start);
}

TEST(RunLoop, realClockLoopWakesForTimersAndCrossThreadPosts) {
  RunLoop loop;
  ScopedMainLoop scope(loop);
  int fired = 0;
  auto t = loop.scheduleTimer(std::chrono::milliseconds(5), false, RunLoopMode::defaultMode,
                              [&] { ++fired; });
  // The outer post comes from the worker and the inner ones from the loop's own thread, so run
  // returns only after both kinds of post have been served.
  std::thread worker([&] { loop.post([&] { loop.post([&] { loop.stop(); }); }); });
  loop.run();
  worker.join();
  // The stop may come before or after the 5 ms timer. If the timer has fired, the condition
  // already holds; otherwise the loop runs on until it does.
  EXPECT_TRUE(loop.runUntil([&] { return fired == 1; }));
}

TEST(RunLoop, posterDeliversWhileTheLoopLivesAndDropsBlocksOnceItIsGone) {
  // Serves as a destruction detector: the count returns to 1 only when the block's captured copy
  // is gone.
  auto dropped = std::make_shared<int>(0);
  std::optional<LoopPoster> poster;
  {
    VirtualMainLoop main;
    poster = main.loop().poster();
    bool ran = false;
    std::thread worker([&] { EXPECT_TRUE(poster->post([&ran] { ran = true; })); });
    // Joining first ensures that the block is queued before the loop runs until idle.
    worker.join();
    main.loop().runUntilIdle();
    EXPECT_TRUE(ran);
  }
  std::thread late([&] {
    EXPECT_FALSE(poster->post([keep = dropped] { ADD_FAILURE() << "ran on a destroyed loop"; }));
  });
  late.join();
  EXPECT_EQ(dropped.use_count(), 1) << "the refused block was not destroyed";
}

}  // namespace
}  // namespace platform
