/*
 * Checks that dropping a Subscription silences its handler and frees it, whether that happens
 * during delivery, between two emits or after the signal itself is gone.
 */
#include "observation/Signal.h"

#include <gtest/gtest.h>

#include <memory>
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
    // Runs before the second handler gets its turn in emit(1), so "second" is never logged; in
    // emit(2) the optional is already empty.
    second.reset();
  });
  second = signal.connect([&](const int&) { log.push_back("second"); });
  signal.emit(1);
  signal.emit(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2"}));
  EXPECT_EQ(signal.connectionCount(), 1u);
}

TEST(Signal, aCancelledSubscriptionHearsNothingMoreAndReleasesItsHandler) {
  Signal<> signal;
  const auto calls = std::make_shared<int>(0);
  std::optional<Subscription> sub = signal.connect([calls] { ++*calls; });
  signal.emit();
  sub.reset();
  signal.emit();
  EXPECT_EQ(*calls, 1);
  // The lambda held a second reference to the counter, so a count of 1 means the handler was
  // destroyed, not merely skipped.
  EXPECT_EQ(calls.use_count(), 1);
  EXPECT_EQ(signal.connectionCount(), 0u);
}

TEST(Signal, aSubscriptionOutlivingItsSignalCancelsWithoutTouchingIt) {
  const auto calls = std::make_shared<int>(0);
  std::optional<Subscription> sub;
  {
    Signal<> signal;
    sub = signal.connect([calls] { ++*calls; });
    signal.emit();
  }
  EXPECT_EQ(calls.use_count(), 1);  // the handler went with its signal
  sub.reset();
  EXPECT_EQ(*calls, 1);
}

}  // namespace
}  // namespace platform
