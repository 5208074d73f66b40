#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// A non-owning reference that reads as empty once its owner is gone. Main thread only: it says
// whether the owner exists, it does not keep the owner alive across threads.
template <class T>
class WeakPtr {
 public:
  WeakPtr() = default;
  // A reference to a derived owner also refers to it through its base (a delegate protocol).
  template <class U>
  requires std::is_convertible_v<U*, T*> WeakPtr(const WeakPtr<U>& other)
      : owner_(other.owner_), alive_(other.alive_) {}
  T* get() const { return alive_.expired() ? nullptr : owner_; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }

 private:
  template <class U>
  friend class WeakFactory;
  template <class U>
  friend class WeakPtr;
  WeakPtr(T* owner, std::weak_ptr<void> alive) : owner_(owner), alive_(std::move(alive)) {}
  T* owner_ = nullptr;
  std::weak_ptr<void> alive_;
};

// Hands out WeakPtrs to its owner. Keep it as the owner's last member so it is destroyed first
// and no closure can reach a half-destroyed owner.
template <class T>
class WeakFactory {
 public:
  explicit WeakFactory(T* owner) : owner_(owner), alive_(std::make_shared<char>()) {}
  WeakFactory(const WeakFactory&) = delete;
  WeakFactory& operator=(const WeakFactory&) = delete;
  WeakPtr<T> weak() const { return WeakPtr<T>(owner_, alive_); }

 private:
  T* owner_;
  std::shared_ptr<void> alive_;
};

// A closure that calls `f(owner, args...)` while the owner exists and does nothing after.
template <class T, class F>
auto weakBind(WeakPtr<T> weak, F f) {
  return [weak = std::move(weak), f = std::move(f)](auto&&... args) {
    if (T* owner = weak.get()) f(*owner, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace platform
