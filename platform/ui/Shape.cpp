/*
 * Turns shape values into views and gives the built-in shapes their outlines. The modifiers copy
 * the shape and change the copy, so a shape can be shared and chained freely. The paint methods
 * pack shape, paint and stroke into one node through a common helper, while framing and padding
 * first convert the shape to a view. The factory functions at the end wrap the plain outline
 * structs and give them their public names.
 */
#include "ui/Shape.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "ui/Node.h"

namespace platform::ui {

namespace detail {
std::string shortTypeName(const char* mangled) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // __cxa_demangle allocates with malloc, so the buffer must be freed here; `name` already holds
  // its own copy. After a failure the pointer is null, which free accepts.
  std::free(demangled);
  // Drop template arguments, then namespaces: "brimlet::WaveformView" reads "WaveformView".
  if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  // Cutting at '<' has to come first: "a::Box<b::C>" becomes "a::Box" and then "Box", whereas
  // searching for the last "::" at once would leave "C>".
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}
}  // namespace detail

Shape Shape::withAnimatableData(const AnimatableData& d) const {
  Shape copy = *this;
  // Null means the shape has no animatable values, and the copy then keeps the shared impl. Name
  // and trim survive either way.
  if (auto changed = impl_->withAnimatableData(d)) copy.impl_ = std::move(changed);
  return copy;
}

Shape Shape::named(std::string name) const {
  Shape copy = *this;
  copy.name_ = std::move(name);
  return copy;
}

// Replaces an earlier trim instead of nesting in it: trim(0, 0.5).trim(0, 0.5) still ends at 0.5.
// The fractions are only stored; path() returns the whole outline.
Shape Shape::trim(double from, double to) const {
  Shape copy = *this;
  copy.trimFrom_ = from;
  copy.trimTo_ = to;
  return copy;
}

namespace {
View shapeView(const Shape& shape, detail::ShapeNode::Style style, Paint paint, StrokeStyle stroke,
               bool evenOdd) {
  auto node = std::make_shared<detail::ShapeNode>(shape, style);
  node->paint = std::move(paint);
  node->stroke = std::move(stroke);
  node->evenOdd = evenOdd;
  return View(std::move(node));
}
StrokeStyle ofWidth(double lineWidth) {
  StrokeStyle style;
  style.lineWidth = lineWidth;
  return style;
}
}  // namespace

View Shape::fill(Paint paint, bool evenOdd) const {
  return shapeView(*this, detail::ShapeNode::Style::fill, std::move(paint), {}, evenOdd);
}

View Shape::stroke(Paint paint, StrokeStyle style) const {
  return shapeView(*this, detail::ShapeNode::Style::stroke, std::move(paint), std::move(style),
                   false);
}

View Shape::stroke(Paint paint, double lineWidth) const {
  return stroke(std::move(paint), ofWidth(lineWidth));
}

View Shape::strokeBorder(Paint paint, StrokeStyle style) const {
  return shapeView(*this, detail::ShapeNode::Style::strokeBorder, std::move(paint),
                   std::move(style), false);
}

View Shape::strokeBorder(Paint paint, double lineWidth) const {
  return strokeBorder(std::move(paint), ofWidth(lineWidth));
}

View Shape::frame(double width, double height) const {
  return View(*this).frame(width, height);
}

View Shape::frame(const FrameLimits& frameLimits) const {
  return View(*this).frame(frameLimits);
}

View Shape::padding(Edges edges, double amount) const {
  return View(*this).padding(edges, amount);
}

Path RectangleShape::path(const Rect& r) const {
  Path p;
  p.addRect(r);
  return p;
}

Path RoundedRectangleShape::path(const Rect& r) const {
  Path p;
  p.addRoundedRect(r, cornerRadius, style);
  return p;
}

Path CircleShape::path(const Rect& r) const {
  // A rectangle 100 by 40 at the origin gives d = 40 and a circle box from x 30 to 70.
  const double d = std::min(r.width(), r.height());
  Path p;
  p.addEllipse(Rect(r.midX() - d / 2, r.midY() - d / 2, d, d));
  return p;
}

Path EllipseShape::path(const Rect& r) const {
  Path p;
  p.addEllipse(r);
  return p;
}

Path CapsuleShape::path(const Rect& r) const {
  Path p;
  // For 100 by 40 the radius is 20, so the corners use up the whole of each short side.
  p.addRoundedRect(r, std::min(r.width(), r.height()) / 2, style);
  return p;
}

Shape Rectangle() {
  // Replaces "RectangleShape", the name the constructor took from the type.
  return Shape(RectangleShape{}).named("Rectangle");
}
Shape RoundedRectangle(double cornerRadius, CornerStyle style) {
  return Shape(RoundedRectangleShape{cornerRadius, style}).named("RoundedRectangle");
}
Shape Circle() {
  return Shape(CircleShape{}).named("Circle");
}
Shape Ellipse() {
  return Shape(EllipseShape{}).named("Ellipse");
}
Shape Capsule(CornerStyle style) {
  return Shape(CapsuleShape{style}).named("Capsule");
}

}  // namespace platform::ui
