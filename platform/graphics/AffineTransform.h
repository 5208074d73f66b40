#pragma once

#include <cmath>

#include "graphics/Geometry.h"

namespace platform {

// A 2-D affine map, x' = a·x + c·y + tx, y' = b·x + d·y + ty, as the platform's transform type.
// `concatenating(t)` applies this first and then `t`.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform rotation(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }

  AffineTransform concatenating(const AffineTransform& t) const {
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
  }
  // Applies `t` first, then this: for composing a child's local map under its parent's.
  AffineTransform prepending(const AffineTransform& t) const { return t.concatenating(*this); }

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double determinant() const { return a * d - b * c; }
  bool isInvertible() const { return std::abs(determinant()) > 1e-12; }
  // The inverse map; the identity when the map is singular (a zero scale hides everything).
  AffineTransform inverted() const {
    const double det = determinant();
    if (std::abs(det) <= 1e-12) return {};
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  // The bounding box of the mapped rectangle.
  Rect applyToBounds(const Rect& r) const {
    const Point p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                        apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
      x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y),
      y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  bool operator==(const AffineTransform&) const = default;
};

}  // namespace platform
