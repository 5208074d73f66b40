/*
 * Checks that weak references, and closures bound to them, turn empty when their owner is
 * destroyed. The owners sit in a unique_ptr so that reset() can end them while the reference lives
 * on.
 */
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
  // Points into the owner, so it may be read only before the reset() below.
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

struct Listener {
  virtual ~Listener() = default;
  virtual void hear() = 0;
};

struct ListeningOwner : Listener {
  int heard = 0;
  void hear() override { ++heard; }
  WeakFactory<ListeningOwner> weakFactory{this};
};

TEST(WeakFactory, referenceThroughABaseEmptiesWithTheOwner) {
  auto owner = std::make_unique<ListeningOwner>();
  // The conversion copies the owner pointer as its base and shares the same liveness token, so
  // destroying the owner empties this reference too.
  WeakPtr<Listener> listener = owner->weakFactory.weak();
  if (Listener* reached = listener.get()) reached->hear();
  EXPECT_EQ(owner->heard, 1);
  owner.reset();
  EXPECT_FALSE(listener);
}

}  // namespace
}  // namespace platform
