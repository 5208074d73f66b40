#pragma once

// The declarative view vocabulary.
//
// A view is a value: a small struct of the system's own with `View body() const`, or one of
// the built-in views below. `View` is a cheap, immutable, type-erased handle to a node of the
// tree. Modifiers chain and return a new `View`, applied in the order written, as on the
// platform: `.frame(20, 20).padding(4)` is a 28-point box, `.padding(4).frame(20, 20)` a
// 20-point one.
//
//   struct LevelRow {
//     std::vector<double> levels;
//     View body() const {
//       return HStack(2.5, {ForEachIndex(levels, [](std::size_t i, double v) {
//         return Capsule(CornerStyle::continuous)
//             .fill(Color::white(0.8))
//             .frame(2.5, 13 * v + 5)
//             .animation(Animation::spring(0.24, 0.72).delayed(i * 0.01), v);
//       })});
//     }
//   };
//
// Layout is the platform's: a parent proposes a size (a length, none for "your ideal size", or
// infinity), the child chooses its size, the parent places it. Coordinates grow rightward and
// downward. Transforms (offset, scale, rotation) never change layout.
//
// Identity is the position in the tree plus explicit ids (`ForEach` keys, `.id`). View-local
// state (`localState`), running animations, hover and press states live in the HostingView,
// keyed by identity.
//
// Animation rule: a change animates with the animation of the nearest enclosing
// `.animation(a, value)` whose value changed in the same update; otherwise with the animation of
// the transaction its store was made in (see withAnimation: model and view state alike);
// otherwise it is immediate. So a value-bound animation wins for its subtree.
//
// Closures handed to modifiers may capture the view's `this`: an evaluation's view values live
// as long as anything can still call its closures (a task keeps the evaluation that started it
// until its view goes).
//
// Building views is main-thread only; a built View may be read from any thread.

#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "graphics/Image.h"
#include "observation/Animation.h"
#include "runloop/MainTask.h"
#include "runloop/RunLoop.h"
#include "ui/Font.h"
#include "ui/ItemProvider.h"
#include "ui/Paint.h"
#include "ui/Shape.h"
#include "ui/State.h"
#include "ui/Types.h"
#include "ui/ValueKey.h"

namespace platform::ui {

namespace detail {
struct Node;
}

class View;

// A frame: exact lengths, or minimum / ideal / maximum bounds per axis, and where the content
// sits in it. An axis with an exact length ignores the bounds; an axis without either takes
// the content's size.
struct FrameLimits {
  std::optional<double> width = std::nullopt;
  std::optional<double> height = std::nullopt;
  std::optional<double> minWidth = std::nullopt;
  std::optional<double> idealWidth = std::nullopt;
  std::optional<double> maxWidth = std::nullopt;
  std::optional<double> minHeight = std::nullopt;
  std::optional<double> idealHeight = std::nullopt;
  std::optional<double> maxHeight = std::nullopt;
  Alignment alignment = Alignment::center;
};

// How a view enters (and, reversed, leaves) the tree: fading, scaling from a factor about an
// anchor, or both. Insertions and removals animate only inside an animated update; a view
// without a transition of its own fades. An interrupted transition turns back from what is on
// screen.
struct Transition {
  bool fades = false;
  std::optional<double> scale;
  UnitPoint anchor = UnitPoint::center;

  static Transition opacity() { return {true, std::nullopt, UnitPoint::center}; }
  static Transition scaled(double from, UnitPoint anchor = UnitPoint::center) {
    return {false, from, anchor};
  }
  Transition combined(const Transition& other) const {
    Transition t = *this;
    t.fades = fades || other.fades;
    if (other.scale) {
      t.scale = other.scale;
      t.anchor = other.anchor;
    }
    return t;
  }
  bool operator==(const Transition&) const = default;
};

class ButtonStyle;
class PlatformView;

struct ImageOptions {
  bool resizable = false;
  enum class Interpolation { none, low, medium, high } interpolation = Interpolation::medium;
};

struct GridItem {
  double size = 0;  // fixed length of the row (or column)
};

struct TextFieldOptions {
  int minLines = 1;
  int maxLines = 1;
};

class View {
 public:
  // The empty view: draws nothing and takes no space in stacks.
  View();
  explicit View(std::shared_ptr<const detail::Node> node) : node_(std::move(node)) {}

  // A view of the system's own: a struct with `View body() const`. Its type name (without
  // namespaces) names it in the dump and for `HostingView::find`.
  template <class V>
  requires(!std::same_as<std::remove_cvref_t<V>, View>) && requires(const V& v) {
    { v.body() } -> std::convertible_to<View>;
  }
  View(V v)  // NOLINT: views convert implicitly, as on the platform
      : View(component(typeName<V>(), makeBody(std::move(v)))) {}

  // A shape as a view, filled with the foreground style (as a mask or a hit area it is opaque).
  View(const Shape& shape);  // NOLINT

  const detail::Node& node() const { return *node_; }
  const std::shared_ptr<const detail::Node>& nodePointer() const { return node_; }

  // Layout.
  View frame(double width, double height, Alignment alignment = Alignment::center) const;
  View frame(const FrameLimits& frameLimits) const;
  View fixedSize(bool horizontal = true, bool vertical = true) const;
  View padding(double all) const;
  View padding(Edges edges, double amount) const;
  View padding(EdgeInsets insets) const;
  View aspectRatio(std::optional<double> ratio, ContentMode mode) const;

  // Transforms: drawing and hit-testing move, layout does not.
  View offset(double x, double y) const;
  View scaleEffect(double scale, UnitPoint anchor = UnitPoint::center) const;
  View scaleEffect(double sx, double sy, UnitPoint anchor) const;
  View rotationEffect(Angle angle, UnitPoint anchor = UnitPoint::center) const;

  // Drawing.
  View opacity(double value) const;
  View blur(double radius, bool opaque = false) const;
  View shadow(Color color, double radius, double x = 0, double y = 0) const;
  View overlay(View content, Alignment alignment = Alignment::center) const;
  View background(View content, Alignment alignment = Alignment::center) const;
  View mask(View content, Alignment alignment = Alignment::center) const;
  View clipShape(Shape shape) const;
  View clipped() const;

  // Environment: inherited by every view inside.
  View font(Font font) const;
  View foregroundStyle(Paint paint) const;
  View lineLimit(int lines) const;
  View disabled(bool isDisabled) const;
  View buttonStyle(ButtonStyle style) const;

  // Interaction.
  View contentShape(Shape shape) const;
  View allowsHitTesting(bool enabled) const;
  View onTap(std::function<void()> action) const;
  View onHover(std::function<void(bool)> action) const;
  // Accepts drops of items conforming to one of `types`. `isTargeted` follows whether such a
  // drag is over the view. The action gets the providers and says whether it took them.
  View onDrop(std::vector<std::string> types, std::optional<Binding<bool>> isTargeted,
              std::function<bool(const std::vector<ItemProvider>&)> action) const;
  View onDrag(std::function<ItemProvider()> makeProvider) const;
  View focused(Binding<bool> isFocused) const;
  View onSubmit(std::function<void()> action) const;
  View onExitCommand(std::function<void()> action) const;

  // Life cycle.
  View onAppear(std::function<void()> action) const;
  View onDisappear(std::function<void()> action) const;
  template <class T>
  View onChange(const T& value, std::type_identity_t<std::function<void(const T&)>> action) const {
    return onChangeKeyed(valueKey(value), [value, action = std::move(action)] { action(value); });
  }
  // A main-thread task started when the view appears and cancelled when it goes.
  View task(std::function<Task()> body) const;
  // A repeating run-loop timer that runs while the view is in the tree.
  View onTimer(Duration interval, RunLoopModes modes, std::function<void()> action) const;

  // Animation.
  template <class T>
  View animation(std::optional<Animation> animation, const T& value) const {
    return animationKeyed(std::move(animation), valueKey(value));
  }
  View transition(Transition transition) const;

  // Identity and inspection.
  template <class T>
  View id(const T& value) const {
    return idKeyed(valueKey(value));
  }
  // Names the view for HostingView::find and the dump.
  View named(std::string name) const;

  // A view modifier of the system's own: a struct with `View body(View content) const`.
  template <class M>
  requires requires(const M& m, View content) {
    { m.body(content) } -> std::convertible_to<View>;
  }
  View modifier(M m) const {
    return component(
        typeName<M>(),
        {[m = std::move(m), content = *this] { return View(m.body(content)); }, {}, {}, {}, {}});
  }

  // For components whose values animate (see `AnimatableView` below).
  struct Body {
    std::function<View()> make;
    // Rebuilds the body from interpolated animatable values; empty for plain components.
    std::function<View(const AnimatableData&)> makeAnimated;
    AnimatableData data;
    // The view value, and whether two values of its type are the same (byte for byte when its
    // bytes tell, else by its ==); none when values cannot be compared.
    std::shared_ptr<const void> value;
    bool (*sameValue)(const void*, const void*) = nullptr;
  };

 private:
  template <class T>
  static const std::string& typeName() {
    static const std::string name = detail::shortTypeName(typeid(T).name());
    return name;
  }
  template <class V>
  static bool (*valueComparison())(const void*, const void*) {
    // Bytes compare only where equal values have equal bytes (no padding, no floating point).
    if constexpr (std::is_trivially_copyable_v<V> && std::has_unique_object_representations_v<V>) {
      return [](const void* a, const void* b) { return std::memcmp(a, b, sizeof(V)) == 0; };
    } else if constexpr (std::equality_comparable<V>) {
      return [](const void* a, const void* b) {
        return *static_cast<const V*>(a) == *static_cast<const V*>(b);
      };
    } else {
      return nullptr;
    }
  }
  template <class V>
  static Body makeBody(V v) {
    auto value = std::make_shared<const V>(std::move(v));
    Body body{[value] { return View(value->body()); }, {}, {}, value, valueComparison<V>()};
    if constexpr (requires(const V& x, V& y, const AnimatableData& d) {
                    x.animatableData();
                    y.setAnimatableData(d);
                  }) {
      body.data = value->animatableData();
      body.makeAnimated = [value](const AnimatableData& d) {
        V copy = *value;
        copy.setAnimatableData(d);
        return View(copy.body());
      };
    }
    return body;
  }
  static View component(const std::string& name, Body body);
  View onChangeKeyed(ValueKey key, std::function<void()> fire) const;
  View animationKeyed(std::optional<Animation> animation, ValueKey key) const;
  View idKeyed(ValueKey key) const;

  std::shared_ptr<const detail::Node> node_;
};

struct ButtonConfiguration {
  const View& label;
  bool isPressed;
};

// How a button draws its label for the pressed and unpressed states: a type of the system's
// own with `View makeBody(const ButtonConfiguration&) const`, or `ButtonStyle::plain()`.
class ButtonStyle {
 public:
  template <class S>
  requires(!std::same_as<std::remove_cvref_t<S>, ButtonStyle>) &&
      requires(const S& s, const ButtonConfiguration& c) {
    s.makeBody(c);
  }
  ButtonStyle(S s)  // NOLINT: styles convert implicitly
      : make_([s = std::move(s)](const ButtonConfiguration& c) -> View { return s.makeBody(c); }),
        name_(detail::shortTypeName(typeid(S).name())) {}
  static ButtonStyle plain();

  View makeBody(const ButtonConfiguration& c) const;
  const std::string& name() const { return name_; }

 private:
  ButtonStyle(std::function<View(const ButtonConfiguration&)> make, std::string name)
      : make_(std::move(make)), name_(std::move(name)) {}
  std::function<View(const ButtonConfiguration&)> make_;
  std::string name_;
};

// Leaves.
View EmptyView();
View Text(std::string text);
// A symbol of the platform's set, drawn as our own vector drawing, sized by the font.
View Symbol(std::string name);
View ImageView(ImageRef image, ImageOptions options = {});
// Flexible space along the enclosing stack's axis; `minLength` defaults to the standard 8.
View Spacer(double minLength = 8);
// An editable text bound to `text`; it wraps and grows from `minLines` to `maxLines` lines.
View TextField(Binding<std::string> text, TextFieldOptions options = {});
View Button(std::function<void()> action, View label);
// A platform view in the tree, as the platform's view representables host one: `make` runs
// when the view first takes its place in the tree and `update` at every evaluation (the first
// one too); the same platform view stays for as long as the place does. It is laid out like a
// shape (it takes the size offered, 10 points on an axis offered none), and transformed,
// clipped and drawn like any view: it draws its layer tree. It takes the pointer in its bounds.
View PlatformViewHost(std::function<std::shared_ptr<PlatformView>()> make,
                      std::function<void(PlatformView&)> update);

// Containers. A missing spacing is the standard 8 points.
View HStack(std::vector<View> children);
View HStack(std::optional<double> spacing, std::vector<View> children);
View HStack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<View> children);
View VStack(std::vector<View> children);
View VStack(std::optional<double> spacing, std::vector<View> children);
View VStack(HorizontalAlignment alignment, std::optional<double> spacing,
            std::vector<View> children);
View ZStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);
// Scrolls its content along `axis`; no indicators are drawn.
View ScrollView(Axis axis, View content);
// Fixed rows, filled column by column; items centred in their cells.
View LazyHGrid(std::vector<GridItem> rows, double rowSpacing, double columnSpacing,
               std::vector<View> items);
// A child that reads the size offered to it.
View GeometryReader(std::function<View(Size)> content);
// Content rebuilt at every tick of a periodic schedule, with the tick's wall-clock date. The
// schedule starts when the view appears and again when its interval changes; an evaluation
// between ticks still gets the latest tick's date.
View TimelineView(double intervalSeconds, std::function<View(WallSeconds)> content);

// Conditional content; the two branches have distinct identities.
View IfElse(bool condition, View whenTrue, View whenFalse);
template <class F>
requires std::invocable<F> View If(bool condition, F&& build) {
  return IfElse(condition, condition ? View(std::forward<F>(build)()) : View(), View());
}
inline View If(bool condition, View whenTrue) {
  return IfElse(condition, condition ? std::move(whenTrue) : View(), View());
}

namespace detail {
View makeGroup(std::vector<std::pair<ValueKey, View>> items);
}

// One view per item, identified by `key(item)`: per-item view state follows the key. Items
// with a key seen before in the same list are told apart by their position among the
// duplicates (and logged), so duplicates never crash.
template <class Range, class KeyFn, class Build>
View ForEach(const Range& items, KeyFn key, Build build) {
  std::vector<std::pair<ValueKey, View>> out;
  for (const auto& item : items) out.emplace_back(valueKey(key(item)), View(build(item)));
  return detail::makeGroup(std::move(out));
}
// One view per item, identified by its index; `build(index, item)`.
template <class Range, class Build>
View ForEachIndex(const Range& items, Build build) {
  std::vector<std::pair<ValueKey, View>> out;
  std::size_t i = 0;
  for (const auto& item : items) {
    out.emplace_back(valueKey(i), View(build(i, item)));
    ++i;
  }
  return detail::makeGroup(std::move(out));
}

}  // namespace platform::ui
