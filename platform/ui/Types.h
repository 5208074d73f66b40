/*
 * Small value types that describe layout: where a box sits, which edges get padding, how far
 * something turns and what size a parent offers. Alignment and UnitPoint both turn a named
 * position into a Point, but Alignment takes the size of the placed box into account while
 * UnitPoint only scales the rectangle. An Edges set picks sides, and EdgeInsets turns that set and
 * one amount into four lengths. The types hold plain values and own no outside resources, and
 * their comparisons are memberwise, so doubles must match exactly.
 */
#pragma once

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "graphics/Geometry.h"

namespace platform::ui {

inline constexpr double infinity = std::numeric_limits<double>::infinity();

enum class Axis { horizontal, vertical };

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

// Where a child sits inside a larger box; the nine named points of a rectangle.
struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;

  // Declared const here and defined below the struct, because a class is still incomplete inside
  // its own body and cannot have constexpr members of its own type. The later definitions are
  // inline, so every file that includes the header shares one object.
  static const Alignment center, leading, trailing, top, bottom, topLeading, topTrailing,
      bottomLeading, bottomTrailing;

  // Origin of a box of `size` aligned inside `bounds`.
  Point place(Size size, const Rect& bounds) const;
  bool operator==(const Alignment&) const = default;
};

inline constexpr Alignment Alignment::center{};
inline constexpr Alignment Alignment::leading{HorizontalAlignment::leading,
                                              VerticalAlignment::center};
inline constexpr Alignment Alignment::trailing{HorizontalAlignment::trailing,
                                               VerticalAlignment::center};
inline constexpr Alignment Alignment::top{HorizontalAlignment::center, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottom{HorizontalAlignment::center,
                                             VerticalAlignment::bottom};
inline constexpr Alignment Alignment::topLeading{HorizontalAlignment::leading,
                                                 VerticalAlignment::top};
inline constexpr Alignment Alignment::topTrailing{HorizontalAlignment::trailing,
                                                  VerticalAlignment::top};
inline constexpr Alignment Alignment::bottomLeading{HorizontalAlignment::leading,
                                                    VerticalAlignment::bottom};
inline constexpr Alignment Alignment::bottomTrailing{HorizontalAlignment::trailing,
                                                     VerticalAlignment::bottom};

// A point in a rectangle as fractions of its size: (0, 0) top leading, (1, 1) bottom trailing.
struct UnitPoint {
  double x = 0.5;
  double y = 0.5;

  static const UnitPoint center, top, bottom, leading, trailing, topLeading, topTrailing,
      bottomLeading, bottomTrailing;

  // Fractions are not clamped, so a value outside 0 to 1 lands outside the rectangle. With minX
  // 10, minY 20, width 100 and height 40, trailing (1, 0.5) gives (110, 40).
  Point in(const Rect& r) const { return {r.minX() + x * r.width(), r.minY() + y * r.height()}; }
  bool operator==(const UnitPoint&) const = default;
};

inline constexpr UnitPoint UnitPoint::center{0.5, 0.5};
inline constexpr UnitPoint UnitPoint::top{0.5, 0};
inline constexpr UnitPoint UnitPoint::bottom{0.5, 1};
inline constexpr UnitPoint UnitPoint::leading{0, 0.5};
inline constexpr UnitPoint UnitPoint::trailing{1, 0.5};
inline constexpr UnitPoint UnitPoint::topLeading{0, 0};
inline constexpr UnitPoint UnitPoint::topTrailing{1, 0};
inline constexpr UnitPoint UnitPoint::bottomLeading{0, 1};
inline constexpr UnitPoint UnitPoint::bottomTrailing{1, 1};

// Edges as a set, for padding.
enum class Edge : unsigned { top = 1, leading = 2, bottom = 4, trailing = 8 };
// Each edge owns one bit, so union is a bitwise or and membership a bitwise and. The Edge values
// must stay distinct powers of two, and the masks below must change with them.
class Edges {
 public:
  // Implicit on purpose of use: a single Edge can be passed wherever a set is expected, as in a
  // padding call.
  constexpr Edges(Edge e) : bits_(static_cast<unsigned>(e)) {}
  static constexpr Edges all() { return Edges(15u); }
  // 10 is leading (2) plus trailing (8); vertical's 5 is top (1) plus bottom (4), and 15 is the
  // sum of all four.
  static constexpr Edges horizontal() { return Edges(10u); }
  static constexpr Edges vertical() { return Edges(5u); }
  constexpr Edges operator|(Edges o) const { return Edges(bits_ | o.bits_); }
  constexpr bool contains(Edge e) const { return (bits_ & static_cast<unsigned>(e)) != 0; }

 private:
  // Private and explicit, so a raw number from outside the class cannot become a set holding bits
  // that belong to no edge.
  constexpr explicit Edges(unsigned bits) : bits_(bits) {}
  unsigned bits_;
};
// A scoped enum has no built-in |, and the member operator is not considered when both operands
// are plain Edge values, so this overload starts the chain: top | leading gives 1 | 2 = 3.
constexpr Edges operator|(Edge a, Edge b) {
  return Edges(a) | Edges(b);
}

struct EdgeInsets {
  double top = 0, leading = 0, bottom = 0, trailing = 0;

  constexpr EdgeInsets() = default;
  // The order is top, leading, bottom, trailing, counter-clockwise from the top when leading is on
  // the left; all four are doubles, so a swapped pair still compiles.
  constexpr EdgeInsets(double t, double l, double b, double r)
      : top(t), leading(l), bottom(b), trailing(r) {}
  // Edges outside the set get 0. For example, horizontal edges with amount 6 give top 0, leading
  // 6, bottom 0, trailing 6.
  constexpr EdgeInsets(Edges edges, double amount)
      : top(edges.contains(Edge::top) ? amount : 0),
        leading(edges.contains(Edge::leading) ? amount : 0),
        bottom(edges.contains(Edge::bottom) ? amount : 0),
        trailing(edges.contains(Edge::trailing) ? amount : 0) {}
  bool operator==(const EdgeInsets&) const = default;
};

// Radians are the one stored form. The static degrees(d) converts in and the member degrees()
// converts out; they share a name and differ by parameter list. A round trip can differ in the
// last bits, which matters to the exact ==.
struct Angle {
  double radians = 0;
  static constexpr Angle degrees(double d) { return {d * std::numbers::pi / 180}; }
  static constexpr Angle fromRadians(double r) { return {r}; }
  constexpr double degrees() const { return radians * 180 / std::numbers::pi; }
  bool operator==(const Angle&) const = default;
};

// What a parent offers a child in each dimension: a length, none (the child's ideal size) or
// infinity (as much as the child wants); 0 asks for the child's minimum.
struct ProposedSize {
  std::optional<double> width;
  std::optional<double> height;

  // Both dimensions are left empty, which differs from an offer of 0 in each.
  static ProposedSize unspecified() { return {}; }
  static ProposedSize of(Size s) { return {s.width, s.height}; }
  bool operator==(const ProposedSize&) const = default;
};

enum class ContentMode { fit, fill };

}  // namespace platform::ui
