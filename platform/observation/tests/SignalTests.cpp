/*
 * Checks cancelling a subscription at awkward moments: in the middle of a delivery, and after its
 * signal is gone.
 */
#include "observation/Signal.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace platform {
namespace {

TEST(Signal, handlerMayCancelItselfAndOthersDuringDelivery) {
  Signal<int> signal;
  std::vector<std::string> log;
  std::optional<Subscription> second;
  auto first = signal.connect([&](const int& v) {
    log.push_back("first " + std::to_string(v));
    // The second slot is already in the snapshot being delivered, so it is the cleared active flag
    // that keeps its handler from running.
    second.reset();
  });
  second = signal.connect([&](const int&) { log.push_back("second"); });
  signal.emit(1);
  signal.emit(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2"}));
  EXPECT_EQ(signal.connectionCount(), 1u);
}

TEST(Signal, subscriptionOutlivingTheSignalCancelsSafely) {
  std::optional<Subscription> sub;
  {
    Signal<> signal;
    sub = signal.connect([] {});
  }
  sub.reset();
  SUCCEED();
}

}  // namespace
}  // namespace platform
