#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

// Points, sizes and rectangles in 64-bit floats, as the platform's geometry types. A rectangle
// has an origin and a size; its min/mid/max read as the platform's do for a non-negative size.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(double x, double y, double width, double height)
      : origin{x, y}, size{width, height} {}
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}

  double minX() const { return std::min(origin.x, origin.x + size.width); }
  double maxX() const { return std::max(origin.x, origin.x + size.width); }
  double minY() const { return std::min(origin.y, origin.y + size.height); }
  double maxY() const { return std::max(origin.y, origin.y + size.height); }
  double midX() const { return (minX() + maxX()) / 2; }
  double midY() const { return (minY() + maxY()) / 2; }
  double width() const { return std::abs(size.width); }
  double height() const { return std::abs(size.height); }
  bool isEmpty() const { return size.width == 0 || size.height == 0; }
  Point center() const { return {midX(), midY()}; }

  // Half-open on the max edges, as the platform's point-in-rectangle test.
  bool contains(Point p) const {
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  Rect insetBy(double dx, double dy) const {
    return Rect(minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy);
  }
  // Grown by `by` on every side; also grows a box of no width or height (a straight line's).
  Rect outsetBy(double by) const { return insetBy(-by, -by); }
  Rect offsetBy(double dx, double dy) const {
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
  }
  bool intersects(const Rect& o) const {
    return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() &&
           minY() < o.maxY() && o.minY() < maxY();
  }
  // The overlap; the zero rectangle when there is none.
  Rect intersection(const Rect& o) const {
    if (!intersects(o)) return Rect();
    const double x0 = std::max(minX(), o.minX());
    const double y0 = std::max(minY(), o.minY());
    return Rect(x0, y0, std::min(maxX(), o.maxX()) - x0, std::min(maxY(), o.maxY()) - y0);
  }

  // The smallest rectangle holding both; an empty one adds nothing.
  Rect united(const Rect& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    const double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    return Rect(x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0);
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace platform
