#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// A labelled serial queue with a thread of its own: blocks run one at a time, in the order
// they were queued. Any thread may queue; `drain()` blocks until everything queued before the
// call has run, `drain(limit)` at most for `limit`. The destructor drains and ends the thread.
class SerialQueue {
 public:
  explicit SerialQueue(std::string label);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  const std::string& label() const { return label_; }
  void async(std::function<void()> block);
  void drain();
  // False when `limit` passed first; what was queued still runs later.
  bool drain(std::chrono::milliseconds limit);
  bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
  // The label of the queue whose block runs on the calling thread; empty off every queue.
  static std::string currentLabel();

 private:
  void runLoop();

  std::string label_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> blocks_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace platform
