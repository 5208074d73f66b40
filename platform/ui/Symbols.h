#pragma once

#include <string_view>
#include <vector>

#include "ui/Font.h"
#include "ui/Path.h"

namespace platform::ui {

// Our own drawings of the platform symbols the overlay names. Each is drawn in a box one font
// size high and `aspect` times as wide, in unit coordinates (x 0...aspect, y 0...1, y down);
// strokes scale with the font's weight.
struct SymbolPart {
  Path path;
  bool stroked = false;
  bool evenOdd = false;
};
struct SymbolDrawing {
  double aspect = 1;
  std::vector<SymbolPart> parts;
};

// The drawing for `name`, or none for a name we have no drawing of.
const SymbolDrawing* findSymbol(std::string_view name);
// The drawing for `name`; for a name we have no drawing of, a placeholder (a rounded square
// outline with a dot), logged once per name.
const SymbolDrawing& symbolOrPlaceholder(std::string_view name);
Size symbolSize(std::string_view name, const Font& font);
// Stroke width in unit coordinates for the font's weight.
double symbolStrokeWidth(FontWeight weight);

}  // namespace platform::ui
