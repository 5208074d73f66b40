/*
 * Raises real signals in the test process and checks that they reach the handler through the main
 * loop, in order, and that destruction restores the earlier disposition. The loop is made first
 * because the source uses RunLoop::main() on construction.
 */
#include "io/SignalSource.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "runloop/RunLoop.h"

namespace platform {
namespace {

TEST(SignalSource, deliversEachSignalOnTheMainLoopInATurnOfItsOwn) {
  VirtualMainLoop main;
  std::vector<int> received;
  SignalSource source({SIGUSR1, SIGUSR2}, [&](int number) { received.push_back(number); });
  ASSERT_EQ(std::raise(SIGUSR1), 0);
  ASSERT_EQ(std::raise(SIGUSR2), 0);
  ASSERT_EQ(std::raise(SIGUSR1), 0);
  // raise returns after the signal handler has run, yet delivery still needs a turn of the loop.
  EXPECT_TRUE(received.empty()) << "the handler ran inside the signal handler";
  EXPECT_TRUE(main.loop().runUntil([&] { return received.size() == 3; }))
      << received.size() << " of 3 signals arrived";
  EXPECT_EQ(received, (std::vector<int>{SIGUSR1, SIGUSR2, SIGUSR1}));
}

TEST(SignalSource, putsBackTheDispositionItFound) {
  VirtualMainLoop main;
  std::signal(SIGUSR1, SIG_IGN);
  int calls = 0;
  {
    SignalSource source({SIGUSR1}, [&](int) { ++calls; });
  }
  ASSERT_EQ(std::raise(SIGUSR1), 0);  // ignored again, or the test process ends here
  main.loop().runUntilIdle();
  EXPECT_EQ(calls, 0);
  struct sigaction now {};
  ::sigaction(SIGUSR1, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  // Dispositions are process-wide, so later tests would inherit SIG_IGN.
  std::signal(SIGUSR1, SIG_DFL);
}

}  // namespace
}  // namespace platform
