#pragma once

#include <vector>

#include "ui/Bitmap.h"

namespace platform::ui {

// Whether a picture of light text on a dark ground shows the box that is drawn for a character
// no font has: an upright rectangle outlined in the text's colour, hollow inside, at least
// `minWidth` × `minHeight` pixels (the box of a glyph is about half an em wide and most of an
// em tall; strokes of real glyphs rarely close such a rectangle, so pick samples without
// square letters such as 口 or ם). Coloured pixels (emoji) never count as the text's colour.
inline bool showsMissingGlyphBox(const Bitmap& picture, int minWidth, int minHeight) {
  const int w = picture.width(), h = picture.height();
  std::vector<char> ink(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto p = picture.pixel(x, y);
      const int lo = std::min({p.r, p.g, p.b}), hi = std::max({p.r, p.g, p.b});
      ink[static_cast<size_t>(y) * w + x] = lo >= 96 && hi - lo < 48;
    }
  }
  auto at = [&](int x, int y) { return ink[static_cast<size_t>(y) * w + x] != 0; };
  // Inked runs to the right and downward from each pixel, and a sum table of the ink.
  std::vector<int> right(ink.size()), down(ink.size()), sum((w + 1) * static_cast<size_t>(h + 1));
  for (int y = h - 1; y >= 0; --y) {
    for (int x = w - 1; x >= 0; --x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      right[i] = at(x, y) ? 1 + (x + 1 < w ? right[i + 1] : 0) : 0;
      down[i] = at(x, y) ? 1 + (y + 1 < h ? down[i + w] : 0) : 0;
    }
  }
  auto cell = [&](int x, int y) -> int& { return sum[static_cast<size_t>(y) * (w + 1) + x]; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      cell(x + 1, y + 1) = cell(x, y + 1) + cell(x + 1, y) - cell(x, y) + (at(x, y) ? 1 : 0);
    }
  }
  auto inkIn = [&](int x0, int y0, int x1, int y1) {  // half-open
    return cell(x1, y1) - cell(x0, y1) - cell(x1, y0) + cell(x0, y0);
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      for (int bw = minWidth; bw <= right[i]; ++bw) {
        for (int bh = minHeight; bh <= down[i]; ++bh) {
          const bool closed =
              down[i + bw - 1] >= bh && right[static_cast<size_t>(y + bh - 1) * w + x] >= bw;
          if (!closed) continue;
          const int inside = (bw - 2) * (bh - 2);
          if (inkIn(x + 1, y + 1, x + bw - 1, y + bh - 1) < inside) return true;
        }
      }
    }
  }
  return false;
}

}  // namespace platform::ui
