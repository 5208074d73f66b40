/*
 * Fans a notification out to its matching observers as separate blocks on the loop. A post from
 * another thread first hops to the main thread and is matched there, so an observer added before
 * that hop runs is included. Observer blocks run from the queue later, not inside post.
 */
#include "runloop/NotificationCenter.h"

#include <algorithm>

#include "runloop/RunLoop.h"

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
  return RunLoop::main().notificationCenter();
}

ObserverToken NotificationCenter::addObserver(std::string name, const void* sender,
                                              std::function<void(const Notification&)> block) {
  // Ids start at 1, since 0 marks an invalid token.
  const auto id = nextId_++;
  observers_.push_back(
      Observer{id, std::move(name), sender,
               std::make_shared<std::function<void(const Notification&)>>(std::move(block))});
  return ObserverToken(id);
}

void NotificationCenter::removeObserver(const ObserverToken& token) {
  std::erase_if(observers_, [&](const Observer& o) { return o.id == token.id_; });
}

void NotificationCenter::post(Notification notification) {
  if (!loop_.isMainThread()) {
    loop_.post([this, n = std::move(notification)]() mutable { post(std::move(n)); });
    return;
  }
  deliver(notification);
}

void NotificationCenter::deliver(const Notification& notification) {
  for (const auto& o : observers_) {
    if (o.name != notification.name) continue;
    if (o.sender != nullptr && o.sender != notification.sender) continue;
    loop_.post([this, id = o.id, weakBlock = std::weak_ptr(o.block), notification] {
      const bool stillObserving = std::any_of(observers_.begin(), observers_.end(),
                                              [&](const Observer& x) { return x.id == id; });
      // The locked reference keeps the function alive while it runs, even if it removes its own
      // observer.
      if (auto block = weakBlock.lock(); block && stillObserving) (*block)(notification);
    });
  }
}

}  // namespace platform
