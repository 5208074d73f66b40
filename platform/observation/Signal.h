#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "observation/Subscription.h"

namespace platform {

// Synchronous multicast of values to subscribers, in subscription order. A handler may cancel
// subscriptions (its own included) or subscribe new ones while a value is being delivered;
// a handler added during delivery first hears the next value. Single-threaded.
template <class... Args>
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  Subscription connect(std::function<void(const Args&...)> handler) {
    auto slot = std::make_shared<Slot>(Slot{nextId_++, std::move(handler), true});
    slots_->push_back(slot);
    return Subscription([slots = std::weak_ptr(slots_), id = slot->id] {
      auto list = slots.lock();
      if (!list) return;
      auto it =
          std::find_if(list->begin(), list->end(), [&](const auto& s) { return s->id == id; });
      if (it == list->end()) return;
      (*it)->active = false;
      list->erase(it);
    });
  }

  void emit(const Args&... args) const {
    auto snapshot = *slots_;
    for (const auto& slot : snapshot)
      if (slot->active) slot->handler(args...);
  }

  std::size_t connectionCount() const { return slots_->size(); }

 private:
  struct Slot {
    std::uint64_t id;
    std::function<void(const Args&...)> handler;
    bool active;
  };
  std::shared_ptr<std::vector<std::shared_ptr<Slot>>> slots_ =
      std::make_shared<std::vector<std::shared_ptr<Slot>>>();
  std::uint64_t nextId_ = 0;
};

}  // namespace platform
