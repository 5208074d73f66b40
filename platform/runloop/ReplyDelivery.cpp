/*
 * Queues each reply on its own thread or holds it, and detaches the held batch before running it
 * so that replies may send more.
 */
#include "runloop/ReplyDelivery.h"

namespace platform {

void ReplyDelivery::send(std::function<void()> reply) {
  if (mode_ == Mode::held) {
    held_.push_back(std::move(reply));
    return;
  }
  thread_.async(std::move(reply));
}

void ReplyDelivery::releaseHeld() {
  auto held = std::move(held_);
  held_.clear();
  for (auto& reply : held) std::move(reply)();
}

}  // namespace platform
