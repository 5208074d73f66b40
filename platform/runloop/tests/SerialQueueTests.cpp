/*
 * Checks the serial queue's order, exclusion, draining, shutdown and labels with real threads.
 * Blocks write to captured locals, and the test thread reads them after drain() or after the
 * queue's destruction, so the plain vectors and strings need no lock.
 */
#include "runloop/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(SerialQueue, runsBlocksFromManyThreadsOneAtATimeInQueueOrderPerThread) {
  SerialQueue queue("Brimlet.stdout");
  std::vector<std::pair<int, int>> seen;  // touched only on the queue
  std::atomic<int> inside{0};
  bool overlapped = false;
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        queue.async([&, t, i] {
          // fetch_add returns the value before the addition, so anything but 0 means that another
          // block is still between these two lines.
          if (inside.fetch_add(1) != 0) overlapped = true;
          seen.emplace_back(t, i);
          inside.fetch_sub(1);
        });
    });
  // drain() covers only what was queued before it is called, so the senders must finish first for
  // all 4 × 200 blocks to be seen.
  for (auto& s : senders) s.join();
  queue.drain();
  EXPECT_FALSE(overlapped);
  ASSERT_EQ(seen.size(), 800u);
  // Starting at -1 makes 0 the first number expected from a sender. Each later one must be one
  // higher, which catches gaps, repeats and swaps while leaving the senders free to interleave.
  std::vector<int> last(4, -1);
  for (auto [t, i] : seen) {
    EXPECT_EQ(i, last[t] + 1);
    last[t] = i;
  }
  EXPECT_EQ(queue.label(), "Brimlet.stdout");
}

TEST(SerialQueue, drainWaitsForEverythingQueuedBefore) {
  SerialQueue queue("q");
  std::atomic<int> count{0};
  for (int i = 0; i < 100; ++i) queue.async([&] { count.fetch_add(1); });
  queue.drain();
  EXPECT_EQ(count.load(), 100);
}

TEST(SerialQueue, aBoundedDrainGivesUpOnABlockThatDoesNotEnd) {
  SerialQueue queue("q");
  std::atomic<bool> release{false};
  queue.async([&] {
    while (!release.load()) std::this_thread::yield();
  });
  EXPECT_FALSE(queue.drain(std::chrono::milliseconds(20)));
  // The block spins until this is set. Without it the second drain would time out and the queue's
  // destructor, which drains without a limit, would never return.
  release.store(true);
  EXPECT_TRUE(queue.drain(std::chrono::milliseconds(10'000)));
}

TEST(SerialQueue, destructorRunsWhatIsQueued) {
  // Declared outside the inner scope because the blocks may still be counting while the queue is
  // being destroyed.
  std::atomic<int> count{0};
  {
    SerialQueue queue("q");
    for (int i = 0; i < 10; ++i) queue.async([&] { count.fetch_add(1); });
  }
  EXPECT_EQ(count.load(), 10);
}

TEST(SerialQueue, namesTheQueueABlockRunsOnAndNoneElsewhere) {
  SerialQueue session("Brimlet.WebcamService.session");
  SerialQueue other("other");
  std::string seenOnSession;
  std::string seenOnOther;
  session.async([&] { seenOnSession = SerialQueue::currentLabel(); });
  other.async([&] { seenOnOther = SerialQueue::currentLabel(); });
  // Each label is written on its own queue's thread, so both queues are drained before the strings
  // are read.
  session.drain();
  other.drain();
  EXPECT_EQ(seenOnSession, "Brimlet.WebcamService.session");
  EXPECT_EQ(seenOnOther, "other");
  EXPECT_EQ(SerialQueue::currentLabel(), "");
}

}  // namespace
}  // namespace platform
