#include "runloop/WeakFactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace platform {
namespace {

struct Owner {
  int calls = 0;
  WeakFactory<Owner> weakFactory{this};
};

TEST(WeakFactory, boundClosureActsWhileTheOwnerExistsAndNothingAfter) {
  auto owner = std::make_unique<Owner>();
  int* calls = &owner->calls;
  std::function<void(int)> closure =
      weakBind(owner->weakFactory.weak(), [](Owner& o, int n) { o.calls += n; });
  closure(2);
  EXPECT_EQ(*calls, 2);
  auto weak = owner->weakFactory.weak();
  owner.reset();
  EXPECT_FALSE(weak);
  closure(5);  // must not touch freed memory
}

}  // namespace
}  // namespace platform
