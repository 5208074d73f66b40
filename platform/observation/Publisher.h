#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "observation/Subscription.h"

namespace platform {

// A type-erased stream of values: subscribing with `sink` yields a Subscription.
template <class T>
class Publisher {
 public:
  using Handler = std::function<void(const T&)>;
  explicit Publisher(std::function<Subscription(Handler)> subscribe)
      : subscribe_(std::move(subscribe)) {}

  Subscription sink(Handler handler) const { return subscribe_(std::move(handler)); }

  // Passes a value on only when it differs from the one passed before it.
  Publisher removeDuplicates() const {
    return Publisher([upstream = subscribe_](Handler handler) {
      auto last = std::make_shared<std::optional<T>>();
      return upstream([last, handler = std::move(handler)](const T& value) {
        if (*last && **last == value) return;
        *last = value;
        handler(value);
      });
    });
  }

  template <class F>
  auto map(F f) const {
    using U = std::decay_t<decltype(f(std::declval<const T&>()))>;
    return Publisher<U>(
        [upstream = subscribe_, f = std::move(f)](typename Publisher<U>::Handler h) {
          return upstream([f, h = std::move(h)](const T& value) { h(f(value)); });
        });
  }

 private:
  std::function<Subscription(Handler)> subscribe_;
};

}  // namespace platform
