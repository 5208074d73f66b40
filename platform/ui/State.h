#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "observation/Animation.h"
#include "observation/Transaction.h"

namespace platform::ui {

// A two-way connection to a value owned elsewhere (view-local state or the model).
template <class T>
class Binding {
 public:
  Binding(std::function<T()> get, std::function<void(T)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  static Binding constant(T value) {
    return Binding([value] { return value; }, [](T) {});
  }
  T operator()() const { return get_(); }
  void set(T value) const { set_(std::move(value)); }

 private:
  std::function<T()> get_;
  std::function<void(T)> set_;
};

namespace detail {

// Where view-local state reports its changes: the hosting view that owns it.
class UpdateSink {
 public:
  virtual ~UpdateSink() = default;
  // Everything may have changed (the model, the root, the bounds...).
  virtual void invalidate(std::optional<Animation> animation) = 0;
  // Only the view state of one component (by its identity) changed.
  virtual void invalidateComponent(std::uint64_t component, std::optional<Animation> animation) = 0;
};

class StateBoxBase {
 public:
  virtual ~StateBoxBase() = default;
  std::weak_ptr<UpdateSink> sink;
  std::uint64_t owner = 0;  // the identity of the component whose body made it
};

template <class T>
class StateBox final : public StateBoxBase {
 public:
  explicit StateBox(T v) : value(std::move(v)) {}
  T value;
};

// The slots of the component whose body is being evaluated, in call order.
struct StateScope {
  std::vector<std::shared_ptr<StateBoxBase>>* slots = nullptr;
  std::size_t next = 0;
  std::weak_ptr<UpdateSink> sink;
  std::uint64_t owner = 0;
};
StateScope* currentStateScope();
void logStateMismatch();

}  // namespace detail

// View-local state: a value that lives in the hosting view, keyed by the identity of the view
// whose body made it, for as long as that view stays in the tree. A store re-evaluates the
// host's views on a later turn and animates with the transaction it was made in:
//
//   View PulseModifier::body(View content) const {
//     auto isAnimated = localState(false);
//     return content.scaleEffect(isAnimated() ? 1.2 : 0.75)
//         .onAppear([isAnimated] { isAnimated.set(true); });
//   }
//
// Main thread only.
template <class T>
class State {
 public:
  explicit State(std::shared_ptr<detail::StateBox<T>> box) : box_(std::move(box)) {}
  const T& operator()() const { return box_->value; }
  // Announces the change before it stores, as the model does.
  void set(T value) const {
    if (auto sink = box_->sink.lock())
      sink->invalidateComponent(box_->owner, currentTransactionAnimation());
    box_->value = std::move(value);
  }
  Binding<T> binding() const {
    return Binding<T>([box = box_] { return box->value; },
                      [s = *this](T v) { s.set(std::move(v)); });
  }

 private:
  std::shared_ptr<detail::StateBox<T>> box_;
};

// Inside a view's `body`: the view's next state slot, made with `initial` the first time. Call
// it unconditionally and in the same order on every evaluation. Outside a hosting view it
// gives a detached value.
template <class T>
State<T> localState(T initial) {
  auto* scope = detail::currentStateScope();
  if (!scope) return State<T>(std::make_shared<detail::StateBox<T>>(std::move(initial)));
  auto& slots = *scope->slots;
  const std::size_t index = scope->next++;
  if (index < slots.size()) {
    if (auto box = std::dynamic_pointer_cast<detail::StateBox<T>>(slots[index]))
      return State<T>(box);
    detail::logStateMismatch();
  }
  auto box = std::make_shared<detail::StateBox<T>>(std::move(initial));
  box->sink = scope->sink;
  box->owner = scope->owner;
  if (index < slots.size()) {
    slots[index] = box;
  } else {
    slots.push_back(box);
  }
  return State<T>(box);
}

}  // namespace platform::ui
