#pragma once

#include <string>
#include <variant>
#include <vector>

#include "graphics/Color.h"
#include "ui/Types.h"

namespace platform::ui {

struct GradientStop {
  Color color;
  double location = 0;
  bool operator==(const GradientStop&) const = default;
};

// Colours spread evenly from 0 to 1 when built from a list of colours.
std::vector<GradientStop> evenStops(const std::vector<Color>& colors);

// A gradient along the line from `startPoint` to `endPoint`, both unit points of the painted
// shape's bounding box.
struct LinearGradient {
  std::vector<GradientStop> stops;
  UnitPoint startPoint = UnitPoint::top;
  UnitPoint endPoint = UnitPoint::bottom;

  LinearGradient(std::vector<GradientStop> s, UnitPoint start, UnitPoint end)
      : stops(std::move(s)), startPoint(start), endPoint(end) {}
  LinearGradient(const std::vector<Color>& colors, UnitPoint start, UnitPoint end)
      : stops(evenStops(colors)), startPoint(start), endPoint(end) {}
  bool operator==(const LinearGradient&) const = default;
};

// Circles around `center` (a unit point of the bounds) from `startRadius` to `endRadius`
// points.
struct RadialGradient {
  std::vector<GradientStop> stops;
  UnitPoint center = UnitPoint::center;
  double startRadius = 0;
  double endRadius = 0;

  RadialGradient(std::vector<GradientStop> s, UnitPoint c, double r0, double r1)
      : stops(std::move(s)), center(c), startRadius(r0), endRadius(r1) {}
  RadialGradient(const std::vector<Color>& colors, UnitPoint c, double r0, double r1)
      : stops(evenStops(colors)), center(c), startRadius(r0), endRadius(r1) {}
  bool operator==(const RadialGradient&) const = default;
};

// The platform's translucent materials. Only the ultra-thin dark one is used. It is drawn as
// an approximation of its look: a dark tint (0.11, 0.11, 0.12 at 0.55) over the backdrop,
// which is not blurred, and without the platform's vibrancy.
enum class Material { ultraThinDark };

// What a shape or a text is painted with.
using Paint = std::variant<Color, LinearGradient, RadialGradient, Material>;

std::string describe(const Paint& paint);
std::string describe(const Color& color);

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
  double lineWidth = 1;
  LineCap lineCap = LineCap::butt;
  LineJoin lineJoin = LineJoin::miter;
  double miterLimit = 10;
  std::vector<double> dash;
  double dashPhase = 0;
  bool operator==(const StrokeStyle&) const = default;
};

}  // namespace platform::ui
