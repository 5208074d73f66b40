#pragma once

#include <vector>

#include "graphics/AffineTransform.h"
#include "graphics/Geometry.h"

namespace platform::ui {

// One step of a path. Quadratic curves carry one control point, cubic curves two.
struct PathElement {
  enum class Kind { move, line, quadCurve, cubicCurve, close };
  Kind kind = Kind::move;
  Point to;
  Point control1;
  Point control2;
  bool operator==(const PathElement&) const = default;
};

enum class CornerStyle { circular, continuous };

// A vector outline in view coordinates (y grows downward), built step by step as the
// platform's path type is. Value type; cheap to copy for the small outlines views use.
class Path {
 public:
  void move(Point to);
  void line(Point to);
  void quadCurve(Point to, Point control);
  void cubicCurve(Point to, Point control1, Point control2);
  void close();

  void addRect(const Rect& r);
  void addEllipse(const Rect& r);
  // Corners of `radius` (clamped to half the shorter side). Continuous corners start earlier
  // along each edge and bend more gently, an approximation of the platform's smooth corners.
  void addRoundedRect(const Rect& r, double radius, CornerStyle style);
  void addPath(const Path& other);

  const std::vector<PathElement>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }

  Path transformed(const AffineTransform& t) const;
  // The part between the fractions `from` and `to` of the total length (each clamped to
  // 0...1); empty when `to <= from`. Curves are kept exact by splitting them.
  Path trimmed(double from, double to) const;
  double length() const;
  Rect boundingRect() const;
  // Non-zero winding rule, or even-odd when `evenOdd`.
  bool contains(Point p, bool evenOdd = false) const;

  // The outline as polylines, one per subpath, curves subdivided finely.
  struct Polyline {
    std::vector<Point> points;
    bool closed = false;
  };
  std::vector<Polyline> flattened() const;

  bool operator==(const Path&) const = default;

 private:
  std::vector<PathElement> elements_;
};

}  // namespace platform::ui
