#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "ui/Paint.h"
#include "ui/Path.h"

namespace platform::ui {

class View;
struct FrameLimits;

// The numbers of a shape that animate: each is interpolated on its own between the old and
// the new value (a pair of radii, a progress).
using AnimatableData = std::vector<double>;

namespace detail {
struct ShapeImpl {
  virtual ~ShapeImpl() = default;
  virtual Path path(const Rect& r) const = 0;
  virtual AnimatableData animatableData() const { return {}; }
  virtual std::shared_ptr<const ShapeImpl> withAnimatableData(const AnimatableData&) const {
    return nullptr;
  }
};

template <class S>
struct ShapeModel final : ShapeImpl {
  explicit ShapeModel(S s) : shape(std::move(s)) {}
  Path path(const Rect& r) const override { return shape.path(r); }
  AnimatableData animatableData() const override {
    if constexpr (requires(const S& x) { x.animatableData(); }) {
      return shape.animatableData();
    } else {
      return {};
    }
  }
  std::shared_ptr<const ShapeImpl> withAnimatableData(const AnimatableData& d) const override {
    if constexpr (requires(S & x, const AnimatableData& v) { x.setAnimatableData(v); }) {
      auto copy = std::make_shared<ShapeModel>(shape);
      copy->shape.setAnimatableData(d);
      return copy;
    } else {
      return nullptr;
    }
  }
  S shape;
};

std::string shortTypeName(const char* mangled);
}  // namespace detail

// Any outline that can be drawn in a rectangle: the built-in shapes below, or a type of the
// system's own with `Path path(const Rect&) const`. A shape that also has
// `AnimatableData animatableData() const` and `void setAnimatableData(const AnimatableData&)`
// morphs between values when a change of it animates.
class Shape {
 public:
  template <class S>
  requires(!std::same_as<std::remove_cvref_t<S>, Shape>) && requires(const S& s, const Rect& r) {
    { s.path(r) } -> std::same_as<Path>;
  }
  Shape(S s) {  // NOLINT: shapes convert implicitly, as the platform's shape types are views
    impl_ = std::make_shared<detail::ShapeModel<S>>(std::move(s));
    name_ = detail::shortTypeName(typeid(S).name());
  }

  Path path(const Rect& r) const { return impl_->path(r); }
  // The type name, or the name given: how the dump and HostingView::find call it.
  const std::string& name() const { return name_; }
  Shape named(std::string name) const;
  AnimatableData animatableData() const { return impl_->animatableData(); }
  // A copy with the animatable values replaced; the same shape when it does not animate.
  Shape withAnimatableData(const AnimatableData& d) const;

  // The part between the fractions `from` and `to` of the outline's length.
  Shape trim(double from, double to) const;
  double trimFrom() const { return trimFrom_; }
  double trimTo() const { return trimTo_; }

  View fill(Paint paint, bool evenOdd = false) const;
  // Stroke centred on the outline.
  View stroke(Paint paint, StrokeStyle style = {}) const;
  View stroke(Paint paint, double lineWidth) const;
  // Stroke inside the outline: the shape is inset by half the line width first.
  View strokeBorder(Paint paint, StrokeStyle style = {}) const;
  View strokeBorder(Paint paint, double lineWidth) const;

  // A shape is a view filled with the foreground style; these start a view chain from it.
  View frame(double width, double height) const;
  View frame(const FrameLimits& frameLimits) const;
  View padding(Edges edges, double amount) const;

 private:
  std::shared_ptr<const detail::ShapeImpl> impl_;
  std::string name_;
  double trimFrom_ = 0;
  double trimTo_ = 1;
};

struct RectangleShape {
  Path path(const Rect& r) const;
};
struct RoundedRectangleShape {
  double cornerRadius = 0;
  CornerStyle style = CornerStyle::circular;
  Path path(const Rect& r) const;
  AnimatableData animatableData() const { return {cornerRadius}; }
  void setAnimatableData(const AnimatableData& d) { cornerRadius = d.at(0); }
};
// The largest circle centred in the rectangle.
struct CircleShape {
  Path path(const Rect& r) const;
};
struct EllipseShape {
  Path path(const Rect& r) const;
};
// A rounded rectangle whose corner radius is half the shorter side.
struct CapsuleShape {
  CornerStyle style = CornerStyle::circular;
  Path path(const Rect& r) const;
};

Shape Rectangle();
Shape RoundedRectangle(double cornerRadius, CornerStyle style = CornerStyle::circular);
Shape Circle();
Shape Ellipse();
Shape Capsule(CornerStyle style = CornerStyle::circular);

}  // namespace platform::ui
