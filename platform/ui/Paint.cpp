#include "ui/Paint.h"

#include <cstdio>

namespace platform::ui {

std::vector<GradientStop> evenStops(const std::vector<Color>& colors) {
  std::vector<GradientStop> stops;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const double at = colors.size() > 1 ? static_cast<double>(i) / (colors.size() - 1) : 0;
    stops.push_back({colors[i], at});
  }
  return stops;
}

namespace {
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
std::string describeStops(const std::vector<GradientStop>& stops) {
  std::string out;
  for (const auto& s : stops) {
    if (!out.empty()) out += ", ";
    out += describe(s.color) + " @" + number(s.location);
  }
  return out;
}
std::string describePoint(UnitPoint p) {
  return "(" + number(p.x) + "," + number(p.y) + ")";
}
}  // namespace

std::string describe(const Color& c) {
  return "rgba(" + number(c.red) + "," + number(c.green) + "," + number(c.blue) + "," +
         number(c.opacity) + ")";
}

std::string describe(const Paint& paint) {
  if (const auto* c = std::get_if<Color>(&paint)) return describe(*c);
  if (const auto* g = std::get_if<LinearGradient>(&paint))
    return "linear[" + describeStops(g->stops) + "] " + describePoint(g->startPoint) + "->" +
           describePoint(g->endPoint);
  if (const auto* r = std::get_if<RadialGradient>(&paint))
    return "radial[" + describeStops(r->stops) + "] at " + describePoint(r->center) + " r " +
           number(r->startRadius) + "..." + number(r->endRadius);
  return "material(ultraThinDark)";
}

}  // namespace platform::ui
