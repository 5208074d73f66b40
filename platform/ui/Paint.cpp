/*
 * Spaces gradient colours evenly and turns paints into short text. `describe` finds which
 * alternative the paint holds and joins the texts of its stops, points and numbers, so equal
 * paints give equal text.
 */
#include "ui/Paint.h"

#include <cstdio>

namespace platform::ui {

std::vector<GradientStop> evenStops(const std::vector<Color>& colors) {
  std::vector<GradientStop> stops;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // Three colours land at 0, 0.5 and 1. A single colour gets 0, which avoids dividing by zero.
    const double at = colors.size() > 1 ? static_cast<double>(i) / (colors.size() - 1) : 0;
    stops.push_back({colors[i], at});
  }
  return stops;
}

namespace {
std::string number(double v) {
  char buf[32];
  // `%g` keeps six significant digits, so values that differ beyond those read the same.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
std::string describeStops(const std::vector<GradientStop>& stops) {
  std::string out;
  for (const auto& s : stops) {
    if (!out.empty()) out.append(", ");
    out.append(describe(s.color)).append(" @").append(number(s.location));
  }
  return out;
}
std::string describePoint(UnitPoint p) {
  std::string out("(");
  out.append(number(p.x)).append(",").append(number(p.y)).append(")");
  return out;
}
}  // namespace

std::string describe(const Color& c) {
  std::string out("rgba(");
  out.append(number(c.red)).append(",").append(number(c.green)).append(",");
  out.append(number(c.blue)).append(",").append(number(c.opacity)).append(")");
  return out;
}

std::string describe(const Paint& paint) {
  if (const auto* c = std::get_if<Color>(&paint)) return describe(*c);
  std::string out;
  if (const auto* g = std::get_if<LinearGradient>(&paint)) {
    out.append("linear[").append(describeStops(g->stops)).append("] ");
    out.append(describePoint(g->startPoint)).append("->").append(describePoint(g->endPoint));
    return out;
  }
  if (const auto* r = std::get_if<RadialGradient>(&paint)) {
    out.append("radial[").append(describeStops(r->stops)).append("] at ");
    out.append(describePoint(r->center)).append(" r ").append(number(r->startRadius));
    out.append("...").append(number(r->endRadius));
    return out;
  }
  // Whatever is not a colour or gradient ends here, so a new Paint alternative or Material needs
  // its own text.
  return "material(ultraThinDark)";
}

}  // namespace platform::ui
