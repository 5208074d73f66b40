/*
 * Turns a font weight into a number and a font into a short readable text.
 */
#include "ui/Font.h"

#include <cstdio>

namespace platform::ui {

// Position in the enum decides: regular is 3, giving 100 * (3 + 1) = 400.
int numericWeight(FontWeight weight) {
  return 100 * (static_cast<int>(weight) + 1);
}

std::string describe(const Font& font) {
  // Indexed by enum value, so the order must follow FontWeight.
  static const char* const weights[] = {"ultraLight", "thin", "light", "regular", "medium",
                                        "semibold",   "bold", "heavy", "black"};
  static const char* const designs[] = {"default", "rounded", "monospaced"};
  char buf[96];
  std::snprintf(buf, sizeof buf, "%gpt %s %s%s", font.size, weights[static_cast<int>(font.weight)],
                designs[static_cast<int>(font.design)],
                font.monospacedDigits ? " monospacedDigits" : "");
  return buf;
}

}  // namespace platform::ui
