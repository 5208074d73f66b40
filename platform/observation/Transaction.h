#pragma once

#include <optional>
#include <utility>

#include "observation/Animation.h"

namespace platform {

// The animation of the transaction in progress on the main thread, if any.
std::optional<Animation> currentTransactionAnimation();

namespace detail {
class TransactionScope {
 public:
  explicit TransactionScope(std::optional<Animation> animation);
  ~TransactionScope();
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;

 private:
  std::optional<Animation> previous_;
};
}  // namespace detail

// Runs `body` inside a transaction that carries `animation`: every published store made inside
// records it, and observers that look at the current transaction while notified see it.
template <class F>
void withAnimation(const Animation& animation, F&& body) {
  detail::TransactionScope scope(animation);
  std::forward<F>(body)();
}

// Runs `body` with no animation, even inside an outer transaction.
template <class F>
void withoutAnimation(F&& body) {
  detail::TransactionScope scope(std::nullopt);
  std::forward<F>(body)();
}

}  // namespace platform
