/*
 * Checks that posting only queues a notification and that observers hear it when the main loop
 * runs, on the loop's thread. An observer is matched by name and also by sender if it gave one; a
 * null sender accepts any.
 */
#include "runloop/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runloop/RunLoop.h"

namespace platform {
namespace {

TEST(NotificationCenter, deliversOnTheMainQueueByNameAndSender) {
  VirtualMainLoop main;
  auto& center = NotificationCenter::defaultCenter();
  std::vector<std::string> got;
  int senderA = 0;
  int senderB = 0;
  [[maybe_unused]] auto any = center.addObserver(
      "orbyMusicNext", nullptr, [&](const Notification& n) { got.push_back("any:" + n.name); });
  [[maybe_unused]] auto onlyA = center.addObserver(
      "orbyMusicNext", &senderA, [&](const Notification&) { got.push_back("a"); });
  // senderB matches only the observer without a sender, and the second post has a name nobody
  // observes, so one entry is expected.
  center.post({"orbyMusicNext", &senderB, {}});
  center.post({"orbyMusicPrev", nullptr, {}});
  EXPECT_TRUE(got.empty());
  main.loop().runUntilIdle();
  EXPECT_EQ(got, std::vector<std::string>{"any:orbyMusicNext"});
  // senderA matches both observers, taking the count from 1 to 3; their relative order is left
  // open.
  center.post({"orbyMusicNext", &senderA, {}});
  main.loop().runUntilIdle();
  EXPECT_EQ(got.size(), 3u);
}

TEST(NotificationCenter, removedObserverMissesDeliveriesAlreadyQueued) {
  VirtualMainLoop main;
  auto& center = NotificationCenter::defaultCenter();
  int calls = 0;
  auto token = center.addObserver("x", nullptr, [&](const Notification&) { ++calls; });
  center.post({"x", nullptr, {}});
  // The delivery is already queued here, so the observer must be looked up again at delivery time
  // for `calls` to stay 0.
  center.removeObserver(token);
  main.loop().runUntilIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, postFromAnotherThreadIsDeliveredOnTheMainThread) {
  VirtualMainLoop main;
  auto& center = NotificationCenter::defaultCenter();
  bool onMain = false;
  [[maybe_unused]] auto token = center.addObserver(
      "x", nullptr, [&](const Notification&) { onMain = main.loop().isMainThread(); });
  std::thread([&] { center.post({"x", nullptr, {}}); }).join();
  EXPECT_TRUE(main.loop().runUntil([&] { return onMain; }));
}

}  // namespace
}  // namespace platform
