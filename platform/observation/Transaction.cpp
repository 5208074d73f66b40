/*
 * Keeps one current animation per thread; each scope swaps in its own and restores the previous
 * one when destroyed, so transactions nest.
 */
#include "observation/Transaction.h"

namespace platform {
namespace {
thread_local std::optional<Animation> current;
}

std::optional<Animation> currentTransactionAnimation() {
  return current;
}

namespace detail {
TransactionScope::TransactionScope(std::optional<Animation> animation)
    : previous_(std::exchange(current, animation)) {}
TransactionScope::~TransactionScope() {
  current = previous_;
}
}  // namespace detail

}  // namespace platform
