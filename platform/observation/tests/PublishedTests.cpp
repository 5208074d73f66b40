/*
 * Pins down the order in which a published store notifies and takes effect, and what the change
 * stream and the enclosing transaction add to it. Handlers log what they see when called, which
 * shows whether they ran before or after the store. Subscriptions are kept in locals because
 * dropping one cancels it.
 */
#include "observation/Published.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

struct Model : ObservableObject {
  Published<int> phase{*this, 0};
  Published<std::vector<double>> levels{*this, std::vector<double>(7, 0.14)};
};

TEST(Published, notifiesWillChangeThenStreamThenStoresEvenForEqualValues) {
  Model m;
  std::vector<std::string> log;
  auto will =
      m.objectWillChange.connect([&] { log.push_back("will:" + std::to_string(m.phase())); });
  auto stream = m.phase.publisher().sink([&](const int& v) {
    log.push_back("stream:" + std::to_string(v) + " seen:" + std::to_string(m.phase()));
  });
  ASSERT_EQ(log, std::vector<std::string>{"stream:0 seen:0"});  // current value at once
  log.clear();
  m.phase = 3;
  m.phase = 3;
  // The first store goes from 0 to 3, so both handlers still read 0. The second stores 3 over 3
  // and notifies all the same.
  EXPECT_EQ(log,
            (std::vector<std::string>{"will:0", "stream:3 seen:0", "will:3", "stream:3 seen:3"}));
  EXPECT_EQ(m.phase(), 3);
}

TEST(Published, inPlaceChangeNotifiesOnceBeforeTheChange) {
  Model m;
  int will = 0;
  std::size_t sizeSeen = 0;
  auto w = m.objectWillChange.connect([&] {
    ++will;
    sizeSeen = m.levels().size();
  });
  m.levels.modify([](auto& l) { l.push_back(1.0); });
  EXPECT_EQ(will, 1);
  // The handler saw seven levels because the change was made on a copy, stored after notifying.
  EXPECT_EQ(sizeSeen, 7u);
  EXPECT_EQ(m.levels().size(), 8u);
}

TEST(Published, removeDuplicatesPassesOnlyChangedValues) {
  Model m;
  std::vector<int> seen;
  auto s = m.phase.publisher().removeDuplicates().sink([&](const int& v) { seen.push_back(v); });
  for (int v : {0, 1, 1, 2, 2, 1}) m.phase = v;
  // Subscribing delivers 0, so the loop's first 0 is dropped, as are the repeated 1 and 2. The
  // final 1 passes because it is compared only with the 2 before it.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 1}));
}

TEST(Published, cancelledSubscriptionHearsNothing) {
  Model m;
  int calls = 0;
  {
    auto s = m.phase.publisher().sink([&](const int&) { ++calls; });
  }
  auto s2 = m.phase.publisher().sink([&](const int&) { ++calls; });
  s2.cancel();
  m.phase = 4;
  EXPECT_EQ(calls, 2);  // only the two initial deliveries
}

TEST(Published, recordsTheAnimationOfTheEnclosingTransaction) {
  Model m;
  std::optional<Animation> seenInWillChange;
  auto w = m.objectWillChange.connect([&] { seenInWillChange = currentTransactionAnimation(); });
  withAnimation(Animation::spring(0.5, 0.82), [&] { m.phase = 2; });
  EXPECT_EQ(m.phase.lastAnimation(), Animation::spring(0.5, 0.82));
  EXPECT_EQ(seenInWillChange, Animation::spring(0.5, 0.82));
  // A store outside any transaction clears the recorded animation instead of keeping the older
  // one.
  m.phase = 0;
  EXPECT_FALSE(m.phase.lastAnimation().has_value());
  EXPECT_FALSE(currentTransactionAnimation().has_value());
}

TEST(Animation, springConstantsForUnitMass) {
  const auto s = Animation::spring(0.5, 0.82);
  // Stiffness is (2π / 0.5)² ≈ 157.914 and damping is 4π × 0.82 / 0.5 ≈ 20.609.
  EXPECT_NEAR(s.stiffness(), 157.91367, 1e-4);
  EXPECT_NEAR(s.damping(), 20.60885, 1e-4);
}

}  // namespace
}  // namespace platform
