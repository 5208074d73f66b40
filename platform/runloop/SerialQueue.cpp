#include "runloop/SerialQueue.h"

#include <future>
#include <memory>

namespace platform {
namespace {
thread_local const SerialQueue* runningQueue = nullptr;
}

SerialQueue::SerialQueue(std::string label)
    : label_(std::move(label)), thread_([this] { runLoop(); }) {}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void SerialQueue::async(std::function<void()> block) {
  {
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::move(block));
  }
  cv_.notify_all();
}

void SerialQueue::drain() {
  if (isCurrent()) return;  // a block waiting for its own queue would never finish
  std::promise<void> passed;
  auto done = passed.get_future();
  async([&passed] { passed.set_value(); });
  done.wait();
}

bool SerialQueue::drain(std::chrono::milliseconds limit) {
  if (isCurrent()) return true;
  // Shared with the block, which may run after this call has given up.
  auto passed = std::make_shared<std::promise<void>>();
  auto done = passed->get_future();
  async([passed] { passed->set_value(); });
  return done.wait_for(limit) == std::future_status::ready;
}

std::string SerialQueue::currentLabel() {
  return runningQueue ? runningQueue->label() : std::string();
}

void SerialQueue::runLoop() {
  runningQueue = this;
  for (;;) {
    std::function<void()> block;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return ending_ || !blocks_.empty(); });
      if (blocks_.empty()) return;  // ending, and everything queued has run
      block = std::move(blocks_.front());
      blocks_.pop_front();
    }
    block();
  }
}

}  // namespace platform
