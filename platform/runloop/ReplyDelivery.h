#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "runloop/SerialQueue.h"

namespace platform {

// How a stand-in hands its replies (answers to permission requests and the like) back to the
// system: on a background thread of its own, as the platform does, or held until a test
// releases them on the main thread, so a test can act while a reply is on its way.
//
// Threading: main thread only; replies run on the delivery thread, or where released.
class ReplyDelivery {
 public:
  enum class Mode { backgroundThread, held };

  explicit ReplyDelivery(std::string threadLabel) : thread_(std::move(threadLabel)) {}

  void setMode(Mode mode) { mode_ = mode; }
  void send(std::function<void()> reply);
  // Runs every held reply on the calling thread, oldest first.
  void releaseHeld();
  std::size_t heldCount() const { return held_.size(); }
  // Drops the held replies unanswered, as when the stand-in's service goes away.
  void discardHeld() { held_.clear(); }

 private:
  Mode mode_ = Mode::backgroundThread;
  std::vector<std::function<void()>> held_;
  SerialQueue thread_;
};

}  // namespace platform
