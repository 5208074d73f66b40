/*
 * Builds a table of vector drawings out of small path helpers on the first lookup and answers by
 * name from it afterwards. Coordinates are fractions of the font size, so x runs to a drawing's
 * aspect, not to 1. The bare lookup returns null for an unknown name, while the placeholder lookup
 * wraps it and gives a substitute of aspect 1. The size query assumes that same aspect, so an
 * unknown name is measured as it is drawn.
 */
#include "ui/Symbols.h"
#include "io/DiagnosticLog.h"

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>

namespace platform::ui {
namespace {

// Moves to the first point and draws lines to the rest. With `closed` the edge back to the first
// point is added, so a triangle lists three points, not four.
Path polyline(std::initializer_list<Point> pts, bool closed = false) {
  Path p;
  bool first = true;
  for (const auto& q : pts) {
    if (first) {
      p.move(q);
      first = false;
    } else {
      p.line(q);
    }
  }
  if (closed) p.close();
  return p;
}

Path ellipse(Rect r) {
  Path p;
  p.addEllipse(r);
  return p;
}

Path rounded(Rect r, double radius) {
  Path p;
  p.addRoundedRect(r, radius, CornerStyle::continuous);
  return p;
}

// A four-pointed star with concave sides, centred at c with half-size s.
Path sparkle(Point c, double s) {
  Path p;
  // Each side runs from tip to tip with the centre as its control point, which pulls it inward:
  // for s = 0.36 its midpoint lies 0.09 from the centre on each axis, where a straight side would
  // lie 0.18.
  p.move({c.x, c.y - s});
  p.quadCurve({c.x + s, c.y}, c);
  p.quadCurve({c.x, c.y + s}, c);
  p.quadCurve({c.x - s, c.y}, c);
  p.quadCurve({c.x, c.y - s}, c);
  p.close();
  return p;
}

SymbolPart fill(Path p, bool evenOdd = false) {
  return {std::move(p), false, evenOdd};
}
SymbolPart stroke(Path p) {
  return {std::move(p), true, false};
}

// The transparent comparison lets `findSymbol` look up a string_view without building a string.
std::map<std::string, SymbolDrawing, std::less<>> makeSymbols() {
  std::map<std::string, SymbolDrawing, std::less<>> s;
  s["xmark"] = {1,
                {stroke(polyline({{0.22, 0.22}, {0.78, 0.78}})),
                 stroke(polyline({{0.78, 0.22}, {0.22, 0.78}}))}};
  s["checkmark"] = {1, {stroke(polyline({{0.16, 0.54}, {0.4, 0.78}, {0.86, 0.22}}))}};
  s["arrow.up"] = {1,
                   {stroke(polyline({{0.5, 0.86}, {0.5, 0.14}})),
                    stroke(polyline({{0.2, 0.44}, {0.5, 0.14}, {0.8, 0.44}}))}};
  s["play.fill"] = {1, {fill(polyline({{0.24, 0.1}, {0.9, 0.5}, {0.24, 0.9}}, true))}};
  s["pause.fill"] = {1,
                     {fill(rounded(Rect(0.2, 0.1, 0.2, 0.8), 0.05)),
                      fill(rounded(Rect(0.6, 0.1, 0.2, 0.8), 0.05))}};
  // The first triangle's base and the second's tip meet at x = 0.75, and the pair reaches x =
  // 1.42, hence the aspect of 1.5.
  s["backward.fill"] = {1.5,
                        {fill(polyline({{0.75, 0.18}, {0.08, 0.5}, {0.75, 0.82}}, true)),
                         fill(polyline({{1.42, 0.18}, {0.75, 0.5}, {1.42, 0.82}}, true))}};
  s["forward.fill"] = {1.5,
                       {fill(polyline({{0.08, 0.18}, {0.75, 0.5}, {0.08, 0.82}}, true)),
                        fill(polyline({{0.75, 0.18}, {1.42, 0.5}, {0.75, 0.82}}, true))}};
  {
    Path flag;
    flag.move({0.5, 0.12});
    // The end point comes first, then the control point.
    flag.quadCurve({0.82, 0.42}, {0.8, 0.2});
    s["music.note"] = {0.8,
                       {fill(ellipse(Rect(0.12, 0.64, 0.38, 0.28))),
                        stroke(polyline({{0.47, 0.78}, {0.47, 0.12}})), stroke(flag)}};
  }
  // Only the top sheet is a closed outline; the two below show just their front edges, as if
  // covered by it.
  s["square.stack.3d.up"] = {
      1,
      {stroke(polyline({{0.5, 0.1}, {0.9, 0.3}, {0.5, 0.5}, {0.1, 0.3}}, true)),
       stroke(polyline({{0.1, 0.5}, {0.5, 0.7}, {0.9, 0.5}})),
       stroke(polyline({{0.1, 0.7}, {0.5, 0.9}, {0.9, 0.7}}))}};
  s["arrow.down.doc"] = {
      0.82,
      {stroke(polyline({{0.1, 0.06}, {0.5, 0.06}, {0.72, 0.28}, {0.72, 0.94}, {0.1, 0.94}}, true)),
       stroke(polyline({{0.41, 0.36}, {0.41, 0.76}})),
       stroke(polyline({{0.27, 0.62}, {0.41, 0.76}, {0.55, 0.62}}))}};
  {
    // The second move starts a new subpath, so one stroke draws both arcs. They bow towards the
    // equator, to y = 0.37 and y = 0.63 at the middle.
    Path lat;
    lat.move({0.14, 0.32});
    lat.quadCurve({0.86, 0.32}, {0.5, 0.42});
    lat.move({0.14, 0.68});
    lat.quadCurve({0.86, 0.68}, {0.5, 0.58});
    s["globe"] = {
        1,
        {stroke(ellipse(Rect(0.08, 0.08, 0.84, 0.84))), stroke(ellipse(Rect(0.3, 0.08, 0.4, 0.84))),
         stroke(polyline({{0.08, 0.5}, {0.92, 0.5}})), stroke(lat)}};
  }
  {
    Path quotes;
    quotes.addEllipse(Rect(0.06, 0.2, 0.14, 0.14));
    quotes.addEllipse(Rect(0.24, 0.2, 0.14, 0.14));
    s["text.quote"] = {1,
                       {fill(quotes), stroke(polyline({{0.5, 0.27}, {0.92, 0.27}})),
                        stroke(polyline({{0.08, 0.55}, {0.92, 0.55}})),
                        stroke(polyline({{0.08, 0.8}, {0.7, 0.8}}))}};
  }
  s["calendar"] = {1,
                   {stroke(rounded(Rect(0.1, 0.16, 0.8, 0.74), 0.12)),
                    fill(rounded(Rect(0.1, 0.16, 0.8, 0.2), 0.08)),
                    stroke(polyline({{0.32, 0.06}, {0.32, 0.22}})),
                    stroke(polyline({{0.68, 0.06}, {0.68, 0.22}}))}};
  {
    Path body = rounded(Rect(0.06, 0.28, 0.88, 0.6), 0.1);
    body.addPath(rounded(Rect(0.34, 0.16, 0.32, 0.16), 0.05));
    body.addEllipse(Rect(0.33, 0.41, 0.34, 0.34));
    s["camera.fill"] = {1.1, {fill(body, true)}};
  }
  s["sparkles"] = {1,
                   {fill(sparkle({0.4, 0.58}, 0.36)), fill(sparkle({0.8, 0.2}, 0.16)),
                    fill(sparkle({0.84, 0.8}, 0.11))}};
  {
    std::vector<SymbolPart> bars;
    const double heights[] = {0.3, 0.62, 0.9, 0.62, 0.3};
    for (int i = 0; i < 5; ++i) {
      // Bars are centred on y = 0.5 and stand 0.2 apart from x = 0.1 to 0.9; the middle one, 0.9
      // high, runs from y = 0.05 to 0.95.
      const double x = 0.1 + 0.2 * i, h = heights[i];
      bars.push_back(stroke(polyline({{x, 0.5 - h / 2}, {x, 0.5 + h / 2}})));
    }
    s["waveform"] = {1, std::move(bars)};
  }
  {
    Path cup;
    cup.move({0.1, 0.44});
    // The control point lies below the box, but the curve goes only halfway to it: its lowest
    // point is y = 0.73 at x = 0.4, just above where the stem starts.
    cup.quadCurve({0.7, 0.44}, {0.4, 1.02});
    s["mic.fill"] = {0.8,
                     {fill(rounded(Rect(0.26, 0.04, 0.28, 0.56), 0.14)), stroke(cup),
                      stroke(polyline({{0.4, 0.76}, {0.4, 0.94}}))}};
  }
  {
    Path mark = ellipse(Rect(0.04, 0.04, 0.92, 0.92));
    // The bar and the dot lie inside the circle and apart from each other, so the even-odd fill
    // leaves both as holes.
    mark.addPath(rounded(Rect(0.44, 0.2, 0.12, 0.42), 0.06));
    mark.addEllipse(Rect(0.43, 0.67, 0.14, 0.14));
    s["exclamationmark.circle.fill"] = {1, {fill(mark, true)}};
  }
  s["bolt.fill"] = {
      0.7,
      {fill(polyline(
          {{0.45, 0.02}, {0.06, 0.56}, {0.33, 0.56}, {0.25, 0.98}, {0.64, 0.42}, {0.37, 0.42}},
          true))}};
  return s;
}

}  // namespace

// The table is not changed once built, so a returned pointer stays good for later calls and may be
// kept.
const SymbolDrawing* findSymbol(std::string_view name) {
  static const auto symbols = makeSymbols();
  auto it = symbols.find(name);
  return it == symbols.end() ? nullptr : &it->second;
}

const SymbolDrawing& symbolOrPlaceholder(std::string_view name) {
  if (const SymbolDrawing* d = findSymbol(name)) return *d;
  static const SymbolDrawing placeholder{1,
                                         {stroke(rounded(Rect(0.12, 0.12, 0.76, 0.76), 0.12)),
                                          fill(ellipse(Rect(0.42, 0.42, 0.16, 0.16)))}};
  // Lasts across calls: the insertion succeeds only for a new name, so a symbol drawn every frame
  // logs one line.
  static std::set<std::string, std::less<>> logged;
  if (logged.insert(std::string(name)).second)
    DiagnosticLog("[ui] ")("no drawing for symbol \"" + std::string(name) +
                           "\"; drawing a placeholder");
  return placeholder;
}

Size symbolSize(std::string_view name, const Font& font) {
  // Asks `findSymbol` directly, so measuring an unknown name logs nothing. At font size 20,
  // "backward.fill" measures 30 by 20.
  const SymbolDrawing* d = findSymbol(name);
  const double aspect = d ? d->aspect : 1;
  return {font.size * aspect, font.size};
}

double symbolStrokeWidth(FontWeight weight) {
  // Indexed by the weight's numeric value without a check, so that must stay within 0...8, and a
  // weight added to the enum needs its width here. Index 3 at font size 20 gives a stroke of 1.8.
  static const double widths[] = {0.045, 0.06, 0.075, 0.09, 0.105, 0.12, 0.14, 0.16, 0.18};
  return widths[static_cast<int>(weight)];
}

}  // namespace platform::ui
