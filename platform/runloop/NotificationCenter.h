#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class RunLoop;

struct Notification {
  std::string name;
  const void* sender = nullptr;
  std::any userInfo;
};

// A token for one observer; pass it to removeObserver. Dropping it leaves the observer in place.
class ObserverToken {
 public:
  ObserverToken() = default;
  bool isValid() const { return id_ != 0; }

 private:
  friend class NotificationCenter;
  explicit ObserverToken(std::uint64_t id) : id_(id) {}
  std::uint64_t id_ = 0;
};

// Named notifications delivered on the main queue: `post` queues one block per matching
// observer, and a delivery whose observer was removed in the meantime is dropped.
// Threading: `post` from any thread is forwarded to the main thread; the rest is main thread.
class NotificationCenter {
 public:
  explicit NotificationCenter(RunLoop& loop) : loop_(loop) {}
  // The main loop's centre (one per installed main loop, so tests start clean).
  static NotificationCenter& defaultCenter();

  // `sender` null observes every sender.
  [[nodiscard]] ObserverToken addObserver(std::string name, const void* sender,
                                          std::function<void(const Notification&)> block);
  void removeObserver(const ObserverToken& token);
  void post(Notification notification);
  std::size_t observerCount() const { return observers_.size(); }

 private:
  struct Observer {
    std::uint64_t id;
    std::string name;
    const void* sender;
    std::shared_ptr<std::function<void(const Notification&)>> block;
  };
  void deliver(const Notification& notification);

  RunLoop& loop_;
  std::vector<Observer> observers_;
  std::uint64_t nextId_ = 1;
};

}  // namespace platform
