/*
 * Checks the two ways a reply is delivered: at once on another thread, or held until the test
 * releases or discards it.
 */
#include "runloop/ReplyDelivery.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runloop/RunLoop.h"

namespace platform {
namespace {

TEST(ReplyDelivery, repliesOnItsOwnThreadOrHoldsThemUntilReleasedOrDiscarded) {
  VirtualMainLoop main;
  ReplyDelivery delivery("platform.replies");
  std::thread::id repliedOn;
  bool replied = false;
  delivery.send([&] {
    repliedOn = std::this_thread::get_id();
    // `repliedOn` is written before this post, so the main thread reads it only after it is set.
    main.loop().post([&] { replied = true; });
  });
  ASSERT_TRUE(main.loop().runUntil([&] { return replied; }));
  EXPECT_NE(repliedOn, std::this_thread::get_id());

  delivery.setMode(ReplyDelivery::Mode::held);
  std::vector<int> order;
  delivery.send([&] { order.push_back(1); });
  delivery.send([&] {
    order.push_back(2);
    delivery.send([&] { order.push_back(3); });  // a reply that asks again waits its turn
  });
  EXPECT_EQ(delivery.heldCount(), 2u);
  EXPECT_TRUE(order.empty());
  // Runs the two replies held at the time of the call. The third, sent from inside the second,
  // stays held, so the count is 1 until discardHeld() drops it.
  delivery.releaseHeld();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(delivery.heldCount(), 1u);
  delivery.discardHeld();
  delivery.releaseHeld();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace platform
