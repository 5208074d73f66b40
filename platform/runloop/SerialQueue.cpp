#include "runloop/SerialQueue.h"

#include <future>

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
