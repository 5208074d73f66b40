/*
 * Builds paths from moves, lines and curves, and measures, trims, flattens and hit-tests them. Two
 * working forms are derived from the stored elements on each call: segments with lengths, for
 * `length` and `trimmed`, and polylines, for `boundingRect` and `contains`. Curves are sampled
 * with a fixed number of steps in both, so their lengths, boxes and hit tests are approximations.
 */
#include "ui/Path.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {

// Chords per curve when flattening. Length measurements use four times as many, 96.
constexpr int kCurveSteps = 24;

Point lerp(Point a, Point b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
double distance(Point a, Point b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}
Point quadAt(Point p0, Point c, Point p1, double t) {
  // Interpolates between the two control legs and then between the results, which gives the exact
  // curve point; cubicAt does the same with one level more.
  return lerp(lerp(p0, c, t), lerp(c, p1, t), t);
}
Point cubicAt(Point p0, Point c1, Point c2, Point p1, double t) {
  const Point a = lerp(p0, c1, t), b = lerp(c1, c2, t), c = lerp(c2, p1, t);
  return lerp(lerp(a, b, t), lerp(b, c, t), t);
}

// One drawable segment with its start point, for length-based trimming.
struct Segment {
  PathElement::Kind kind;  // line, quadCurve or cubicCurve
  Point from, c1, c2, to;
  // Set on the first segment after a move or a close, where trimming must lift the pen.
  bool startsSubpath;
  double length;

  Point at(double t) const {
    switch (kind) {
      case PathElement::Kind::quadCurve:
        return quadAt(from, c1, to, t);
      case PathElement::Kind::cubicCurve:
        return cubicAt(from, c1, c2, to, t);
      default:
        return lerp(from, to, t);
    }
  }
  // Curve parameter at which the arc length from the start reaches `target`.
  double parameterAtLength(double target) const {
    // On a line, length and parameter grow together, so a division is enough. A segment without
    // length yields 0.
    if (kind == PathElement::Kind::line || length <= 0) return length > 0 ? target / length : 0;
    double acc = 0;
    Point prev = from;
    for (int i = 1; i <= kCurveSteps * 4; ++i) {
      const double t = static_cast<double>(i) / (kCurveSteps * 4);
      const Point p = at(t);
      const double step = distance(prev, p);
      if (acc + step >= target) {
        // The target lies within this chord, so `f` is the share of it still needed. If the third
        // chord is half used, the result is 2.5 / 96.
        const double f = step > 0 ? (target - acc) / step : 0;
        return t - (1 - f) / (kCurveSteps * 4);
      }
      acc += step;
      prev = p;
    }
    return 1;
  }
  // The piece between parameters t0 and t1, appended to `out` (a move first when `moveFirst`).
  void appendPiece(double t0, double t1, bool moveFirst, Path& out) const {
    if (moveFirst) out.move(at(t0));
    switch (kind) {
      case PathElement::Kind::line:
        out.line(at(t1));
        break;
      case PathElement::Kind::quadCurve: {
        // Blossoming: the control point of the sub-curve is the curve's blossom at (t0, t1).
        const Point c = lerp(lerp(from, c1, t0), lerp(c1, to, t0), t1);
        out.quadCurve(at(t1), c);
        break;
      }
      case PathElement::Kind::cubicCurve: {
        // With all three arguments equal this is the curve point itself. Mixing t0 and t1 gives
        // the inner control points of the piece, which therefore follows the original curve
        // exactly.
        auto blossom = [&](double u, double v, double w) {
          const Point a = lerp(from, c1, u), b = lerp(c1, c2, u), c = lerp(c2, to, u);
          const Point ab = lerp(a, b, v), bc = lerp(b, c, v);
          return lerp(ab, bc, w);
        };
        out.cubicCurve(at(t1), blossom(t0, t0, t1), blossom(t0, t1, t1));
        break;
      }
      default:
        break;
    }
  }
};

double segmentLength(const Segment& s) {
  if (s.kind == PathElement::Kind::line) return distance(s.from, s.to);
  double len = 0;
  Point prev = s.from;
  // The same steps as parameterAtLength, so a distance within this length is found along the same
  // chords.
  for (int i = 1; i <= kCurveSteps * 4; ++i) {
    const Point p = s.at(static_cast<double>(i) / (kCurveSteps * 4));
    len += distance(prev, p);
    prev = p;
  }
  return len;
}

std::vector<Segment> segmentsOf(const std::vector<PathElement>& elements) {
  std::vector<Segment> out;
  Point current, subpathStart;
  bool fresh = true;
  for (const auto& e : elements) {
    switch (e.kind) {
      case PathElement::Kind::move:
        current = subpathStart = e.to;
        fresh = true;
        break;
      case PathElement::Kind::close:
        // Closing draws a line back to the start only if the pen is elsewhere; otherwise it would
        // add a segment of no length.
        if (current != subpathStart) {
          out.push_back({PathElement::Kind::line, current, {}, {}, subpathStart, fresh, 0});
          fresh = false;
        }
        // Elements that follow a close without a move continue from the subpath's start, as a new
        // subpath.
        current = subpathStart;
        fresh = true;
        break;
      default:
        out.push_back({e.kind, current, e.control1, e.control2, e.to, fresh, 0});
        fresh = false;
        current = e.to;
        break;
    }
  }
  for (auto& s : out) s.length = segmentLength(s);
  return out;
}

}  // namespace

void Path::move(Point to) {
  elements_.push_back({PathElement::Kind::move, to, {}, {}});
}
void Path::line(Point to) {
  elements_.push_back({PathElement::Kind::line, to, {}, {}});
}
void Path::quadCurve(Point to, Point control) {
  // Elements store the end point first and the controls after it, the same order as the
  // parameters.
  elements_.push_back({PathElement::Kind::quadCurve, to, control, {}});
}
void Path::cubicCurve(Point to, Point control1, Point control2) {
  elements_.push_back({PathElement::Kind::cubicCurve, to, control1, control2});
}
void Path::close() {
  elements_.push_back({PathElement::Kind::close, {}, {}, {}});
}

void Path::addRect(const Rect& r) {
  // Runs from the top left to the right and then towards larger y. Ellipses and rounded rectangles
  // turn the same way, so one nested in another leaves a hole under the even-odd rule but not
  // under the winding rule.
  move({r.minX(), r.minY()});
  line({r.maxX(), r.minY()});
  line({r.maxX(), r.maxY()});
  line({r.minX(), r.maxY()});
  close();
}

void Path::addEllipse(const Rect& r) {
  constexpr double k = 0.5522847498307936;  // circle by four cubics
  const double cx = r.midX(), cy = r.midY(), rx = r.width() / 2, ry = r.height() / 2;
  move({cx + rx, cy});
  cubicCurve({cx, cy + ry}, {cx + rx, cy + k * ry}, {cx + k * rx, cy + ry});
  cubicCurve({cx - rx, cy}, {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry});
  cubicCurve({cx, cy - ry}, {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry});
  cubicCurve({cx + rx, cy}, {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry});
  close();
}

void Path::addRoundedRect(const Rect& r, double radius, CornerStyle style) {
  const double limit = std::min(r.width(), r.height()) / 2;
  // Half the shorter side is the most two corners can share. A zero or negative radius ends as a
  // plain rectangle.
  const double rad = std::clamp(radius, 0.0, limit);
  if (rad <= 0) {
    addRect(r);
    return;
  }
  // A circular corner spans `rad` along each edge with handles at 0.552·rad. A continuous
  // corner spans up to 1.28·rad (less when the side is short) with longer handles, so the
  // curvature rises gradually from the straight edge instead of jumping.
  double span = rad, handle = 0.5522847498307936 * rad;
  if (style == CornerStyle::continuous) {
    span = std::min(1.28 * rad, limit);
    // With radius 10 and ample room, the span is 12.8 and the handle 12.8 · 0.672 ≈ 8.6. With a
    // limit of 10, the span falls back to 10 and the handle to 5.52, the circular corner.
    handle = span * (0.5522847498307936 + 0.12 * (span / rad - 1) / 0.28);
  }
  const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  move({x0 + span, y0});
  line({x1 - span, y0});
  cubicCurve({x1, y0 + span}, {x1 - span + handle, y0}, {x1, y0 + span - handle});
  line({x1, y1 - span});
  cubicCurve({x1 - span, y1}, {x1, y1 - span + handle}, {x1 - span + handle, y1});
  line({x0 + span, y1});
  cubicCurve({x0, y1 - span}, {x0 + span - handle, y1}, {x0, y1 - span + handle});
  line({x0, y0 + span});
  cubicCurve({x0 + span, y0}, {x0, y0 + span - handle}, {x0 + span - handle, y0});
  close();
}

void Path::addPath(const Path& other) {
  elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

Path Path::transformed(const AffineTransform& t) const {
  Path out;
  out.elements_.reserve(elements_.size());
  for (auto e : elements_) {
    // A close has no points of its own, so its unused ones stay untouched.
    if (e.kind != PathElement::Kind::close) {
      e.to = t.apply(e.to);
      e.control1 = t.apply(e.control1);
      e.control2 = t.apply(e.control2);
    }
    out.elements_.push_back(e);
  }
  return out;
}

double Path::length() const {
  double total = 0;
  for (const auto& s : segmentsOf(elements_)) total += s.length;
  return total;
}

Path Path::trimmed(double from, double to) const {
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, 0.0, 1.0);
  // The full range returns the path as it is, with its closes. A trimmed path is made of open
  // pieces.
  if (from <= 0 && to >= 1) return *this;
  Path out;
  // An empty or reversed range gives an empty path; it doesn't wrap around the start.
  if (to <= from) return out;
  const auto segments = segmentsOf(elements_);
  double total = 0;
  for (const auto& s : segments) total += s.length;
  if (total <= 0) return out;
  // For a square of side 10 the total is 40, so trimming from 0.25 to 0.5 keeps lengths 10 to 20:
  // the second side alone.
  const double start = from * total, end = to * total;
  double acc = 0;
  bool open = false;
  for (const auto& s : segments) {
    const double s0 = acc, s1 = acc + s.length;
    acc = s1;
    // Must come before the skip below: if a subpath's first segment is left out, its first kept
    // piece still needs a move.
    if (s.startsSubpath) open = false;
    if (s1 <= start || s0 >= end || s.length <= 0) continue;
    // A segment that straddles a cut is entered or left partway; the others keep 0 and 1.
    const double t0 = s0 >= start ? 0 : s.parameterAtLength(start - s0);
    const double t1 = s1 <= end ? 1 : s.parameterAtLength(end - s0);
    s.appendPiece(t0, t1, !open, out);
    open = true;
  }
  return out;
}

std::vector<Path::Polyline> Path::flattened() const {
  std::vector<Polyline> out;
  Point current, start;
  for (const auto& e : elements_) {
    switch (e.kind) {
      case PathElement::Kind::move:
        out.push_back({{e.to}, false});
        current = start = e.to;
        break;
      case PathElement::Kind::close:
        // Records the closing as a flag; the start point is not repeated at the end.
        if (!out.empty()) out.back().closed = true;
        current = start;
        break;
      case PathElement::Kind::line:
        if (out.empty()) out.push_back({{current}, false});
        out.back().points.push_back(e.to);
        current = e.to;
        break;
      case PathElement::Kind::quadCurve:
      case PathElement::Kind::cubicCurve:
        // A curve without a move before it still needs a polyline to go to, which then begins at
        // the current point.
        if (out.empty()) out.push_back({{current}, false});
        // Starts at 1 because the curve's start is already the polyline's last point.
        for (int i = 1; i <= kCurveSteps; ++i) {
          const double t = static_cast<double>(i) / kCurveSteps;
          out.back().points.push_back(e.kind == PathElement::Kind::quadCurve
                                          ? quadAt(current, e.control1, e.to, t)
                                          : cubicAt(current, e.control1, e.control2, e.to, t));
        }
        current = e.to;
        break;
    }
  }
  return out;
}

Rect Path::boundingRect() const {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Uses points on the curves, so control points lying outside do not enlarge the box. Without
  // points the result is a default Rect.
  for (const auto& poly : flattened()) {
    for (const auto& p : poly.points) {
      if (!any) {
        x0 = x1 = p.x, y0 = y1 = p.y, any = true;
      } else {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
    }
  }
  return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

bool Path::contains(Point p, bool evenOdd) const {
  int winding = 0;
  for (const auto& poly : flattened()) {
    const auto& pts = poly.points;
    if (pts.size() < 2) continue;
    // Every subpath counts as closed for filling, as the platform's fill does.
    for (std::size_t i = 0; i < pts.size(); ++i) {
      // The modulo joins the last point to the first. If they coincide, that edge has no height
      // and counts for nothing.
      const Point a = pts[i], b = pts[(i + 1) % pts.size()];
      // Including one end of an edge's y range and not the other makes a vertex shared by two
      // edges count once. For (5, 5) in a 10 × 10 addRect square, the right edge adds 1 and the
      // left adds nothing, so the winding is 1.
      if (a.y <= p.y) {
        if (b.y > p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) > 0) ++winding;
      } else if (b.y <= p.y && (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y) < 0) {
        --winding;
      }
    }
  }
  // Inside two nested shapes that turn the same way the winding is 2: filled by the winding rule,
  // empty by even-odd. Comparing the remainder with 0 also works for negative windings.
  return evenOdd ? (winding % 2) != 0 : winding != 0;
}

}  // namespace platform::ui
