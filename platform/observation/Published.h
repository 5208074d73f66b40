#pragma once

#include <optional>
#include <utility>

#include "observation/Animation.h"
#include "observation/Publisher.h"
#include "observation/Signal.h"
#include "observation/Transaction.h"

namespace platform {

// An object whose published members announce every store before it happens.
class ObservableObject {
 public:
  ObservableObject() = default;
  ObservableObject(const ObservableObject&) = delete;
  ObservableObject& operator=(const ObservableObject&) = delete;

  Signal<> objectWillChange;
};

// A published member of an ObservableObject.
//
// Every store, also of a value equal to the current one, runs in this order: the owner's
// `objectWillChange` fires, the member's change stream delivers the new value, and only then
// is the value stored. A handler that reads the member while notified still sees the old
// value. A new subscriber receives the current value at once. The animation of the enclosing
// transaction (see withAnimation) is recorded with the store. Main thread only.
template <class T>
class Published {
 public:
  Published(ObservableObject& owner, T initial) : owner_(owner), value_(std::move(initial)) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  const T& operator()() const { return value_; }
  const T& value() const { return value_; }

  void set(T newValue) {
    const auto animation = currentTransactionAnimation();
    owner_.objectWillChange.emit();
    changes_.emit(newValue);
    value_ = std::move(newValue);
    lastAnimation_ = animation;
  }
  Published& operator=(T newValue) {
    set(std::move(newValue));
    return *this;
  }

  // An in-place change: one notification, before the change.
  template <class F>
  void modify(F&& change) {
    T copy = value_;
    std::forward<F>(change)(copy);
    set(std::move(copy));
  }

  // The member's change stream (the platform's `$member`).
  Publisher<T> publisher() {
    return Publisher<T>([this](typename Publisher<T>::Handler handler) {
      handler(value_);
      return changes_.connect(std::move(handler));
    });
  }

  // The animation that the latest store carried; none for a plain store.
  const std::optional<Animation>& lastAnimation() const { return lastAnimation_; }

 private:
  ObservableObject& owner_;
  T value_;
  Signal<T> changes_;
  std::optional<Animation> lastAnimation_;
};

}  // namespace platform
