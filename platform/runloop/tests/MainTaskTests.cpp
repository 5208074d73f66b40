/*
 * Spawns coroutine tasks on a virtual main loop and checks when their bodies start, sleep, wake
 * and end. A spawned body waits for the loop, so a test spawns, then runs or advances the loop,
 * then looks at what the body wrote into captured locals.
 */
#include "runloop/MainTask.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runloop/RunLoop.h"

namespace platform {
namespace {

// `log` is held by reference across the suspension, so the vector must outlive the task. A
// cancelled sleep gives false and ends the steps after "close".
Task blinkSteps(std::vector<std::string>& log) {
  log.push_back("close");
  const bool slept = co_await sleepFor(milliseconds(90));
  if (!slept) co_return;
  log.push_back("open");
}

TEST(MainTask, startsInALaterTurnAndSleepsOnTheVirtualClock) {
  VirtualMainLoop main;
  std::vector<std::string> log;
  auto task = spawnMainTask([&log]() -> Task {
    log.push_back("start");
    co_await sleepFor(milliseconds(90));
    log.push_back("after 90 ms");
  });
  EXPECT_TRUE(log.empty());
  main.loop().runUntilIdle();
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  // 89 ms falls one short of the sleep, so "start" still stands alone; the next millisecond
  // reaches 90 and the task resumes and finishes within that advance.
  main.loop().advanceBy(milliseconds(89));
  EXPECT_EQ(log.size(), 1u);
  main.loop().advanceBy(milliseconds(1));
  EXPECT_EQ(log.back(), "after 90 ms");
  EXPECT_TRUE(task.isFinished());
}

TEST(MainTask, aTaskSpawnedOnAnotherThreadRunsOnTheMainThread) {
  VirtualMainLoop main;
  bool ranOnMain = false;
  bool done = false;
  std::thread completion([&] {
    spawnMainTask([&]() -> Task {
      ranOnMain = main.loop().isMainThread();
      done = true;
      co_return;
    });
  });
  // The worker has finished spawning, and dropped its handle, before the loop runs. Both flags are
  // then written and read on the main thread, so they need no lock.
  completion.join();
  ASSERT_TRUE(main.loop().runUntil([&] { return done; }));
  EXPECT_TRUE(ranOnMain);
}

TEST(MainTask, cancelWakesTheSleepAtOnceWithFalse) {
  VirtualMainLoop main;
  std::vector<std::string> log;
  auto task = spawnMainTask([&log]() -> Task {
    const bool slept = co_await sleepFor(seconds(3.5));
    log.push_back(slept ? "slept" : "cancelled");
    // A sleep begun after the cancel must also give false without waiting, which is why the clock
    // still reads 0 at the end.
    const bool again = co_await sleepFor(seconds(1));
    log.push_back(again ? "slept" : "cancelled");
  });
  main.loop().runUntilIdle();
  task.cancel();
  main.loop().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"cancelled", "cancelled"}));
  EXPECT_DOUBLE_EQ(toSeconds(main.loop().now()), 0.0);
}

TEST(MainTask, cancelledBeforeItStartsStillRunsItsBody) {
  VirtualMainLoop main;
  bool ran = false;
  bool cancelledInside = false;
  auto task = spawnMainTask([&]() -> Task {
    ran = true;
    cancelledInside = isTaskCancelled();
    co_return;
  });
  // The cancel comes before the first turn. It does not skip the body, which has to ask
  // isTaskCancelled() itself.
  task.cancel();
  main.loop().runUntilIdle();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(cancelledInside);
}

TEST(MainTask, awaitsNestedTasksAndKeepsLambdaCapturesAlive) {
  VirtualMainLoop main;
  std::vector<std::string> log;
  std::string capturedText = "captured";
  {
    // `text` lives in the closure, not in the coroutine's own locals, and is read after 90 + 10 ms
    // of sleeping, so the closure must be kept until the body ends.
    auto handle = spawnMainTask([&log, text = capturedText]() -> Task {
      co_await blinkSteps(log);
      co_await sleepFor(milliseconds(10));
      log.push_back(text);
    });
  }  // the handle is gone; the task runs on
  main.loop().advanceBy(seconds(1));
  EXPECT_EQ(log, (std::vector<std::string>{"close", "open", "captured"}));
}

TEST(MainTask, sleepsResumeInEveryRunLoopMode) {
  VirtualMainLoop main;
  bool done = false;
  auto task = spawnMainTask([&]() -> Task {
    co_await sleepFor(milliseconds(150));
    done = true;
  });
  RunLoop::ModeScope tracking(main.loop(), RunLoopMode::eventTracking);
  main.loop().advanceBy(seconds(1));
  EXPECT_TRUE(done);
}

TEST(MainTask, destroyingTheLoopReleasesSuspendedTasks) {
  auto marker = std::make_shared<int>(0);
  std::weak_ptr<int> watch = marker;
  {
    VirtualMainLoop main;
    auto task =
        spawnMainTask([m = std::move(marker)]() -> Task { co_await sleepFor(seconds(100)); });
    // This starts the body and leaves it suspended with 100 s to go. The closure holds the one
    // strong reference to the marker, so `watch` expires only if the loop's end destroys the
    // suspended task.
    main.loop().runUntilIdle();
    EXPECT_FALSE(watch.expired());
  }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace platform
