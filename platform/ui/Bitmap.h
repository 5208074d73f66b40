#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "graphics/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui {

// The longest side of a bitmap: Cairo's image surfaces go no further.
inline constexpr int kLongestBitmapSide = 32767;

// The pixels of a side of `points` at `scale` pixels per point, rounded up and at least 1; none
// when that is not a finite number of at most `kLongestBitmapSide` (a size of NaN, infinite or
// absurd points or scale, which no integer holds).
std::optional<int> bitmapSide(double points, double scale);

// Both sides of `size` as `bitmapSide` gives them; throws std::invalid_argument saying what is
// wrong when either has none.
struct BitmapSize {
  int width;
  int height;
};
BitmapSize bitmapSizeFor(Size size, double scale);

// Pixels drawn by the rasteriser: premultiplied 32-bit ARGB in native byte order, as Cairo's
// image surfaces hold them. Movable, not copyable. Any thread, one at a time.
class Bitmap {
 public:
  Bitmap(int width, int height);
  explicit Bitmap(cairo_surface_t* adopted);
  ~Bitmap();
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const;
  int height() const;
  // Straight (not premultiplied) components 0...255 of one pixel.
  struct Pixel {
    std::uint8_t r, g, b, a;
  };
  Pixel pixel(int x, int y) const;
  cairo_surface_t* surface() const { return surface_; }

  bool writePng(const std::string& path) const;
  static std::optional<Bitmap> readPng(const std::string& path);

  // How far two bitmaps of the same size differ: the mean of the largest channel difference
  // per pixel (0...255), and the fraction of pixels differing by more than `threshold`.
  struct Difference {
    double meanDifference = 0;
    double fractionOver = 0;
    int maxDifference = 0;  // the largest of any pixel's channels
    bool sameSize = true;
  };
  static Difference compare(const Bitmap& a, const Bitmap& b, int threshold = 32);

 private:
  cairo_surface_t* surface_ = nullptr;
};

}  // namespace platform::ui
