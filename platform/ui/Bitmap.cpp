/*
 * Wraps a Cairo ARGB32 image surface for drawing, PNG files and image comparison. Sizes in points
 * become pixel sides through bitmapSide, which refuses sides that are too long. A Bitmap owns one
 * reference to its surface and can be moved; a moved-from one holds null and may only be destroyed
 * or assigned to. Reading a PNG brings other formats to ARGB32, because pixel decodes that layout
 * and compare is built on pixel.
 */
#include "ui/Bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace platform::ui {

std::optional<int> bitmapSide(double points, double scale) {
  // Rounds up so that a partly covered pixel still gets room: 10.2 points at scale 2 are 20.4
  // pixels, hence 21.
  const double pixels = std::ceil(points * scale);
  // Has to come before the cast, since converting a NaN or a value out of range to int is
  // undefined.
  if (!std::isfinite(pixels) || pixels > kLongestBitmapSide) return std::nullopt;
  // Zero and negative sizes end up as one pixel.
  return std::max(1, static_cast<int>(std::max(pixels, 1.0)));
}

BitmapSize bitmapSizeFor(Size size, double scale) {
  const auto width = bitmapSide(size.width, scale);
  const auto height = bitmapSide(size.height, scale);
  if (!width || !height) {
    char what[160];
    std::snprintf(what, sizeof what,
                  "%g x %g points at scale %g is no bitmap of at most %d pixels a side", size.width,
                  size.height, scale, kLongestBitmapSide);
    throw std::invalid_argument(what);
  }
  return {*width, *height};
}

Bitmap::Bitmap(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width),
                                          std::max(1, height))) {}

// Takes over the caller's reference, which the destructor releases.
Bitmap::Bitmap(cairo_surface_t* adopted) : surface_(adopted) {}

Bitmap::~Bitmap() {
  if (surface_) cairo_surface_destroy(surface_);
}

Bitmap::Bitmap(Bitmap&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  // Without this check, assigning a bitmap to itself would destroy the surface it is about to
  // keep.
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = std::exchange(other.surface_, nullptr);
  }
  return *this;
}

int Bitmap::width() const {
  return cairo_image_surface_get_width(surface_);
}

int Bitmap::height() const {
  return cairo_image_surface_get_height(surface_);
}

// The coordinates must lie inside the bitmap, as they go straight into the address.
Bitmap::Pixel Bitmap::pixel(int x, int y) const {
  // Cairo requires a flush before its pixel memory is read directly, so that pending drawing is
  // included.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::uint32_t v;
  // Cairo stores ARGB32 as a 32-bit word in native byte order, so reading it whole makes the
  // shifts below right on any machine.
  std::memcpy(&v, data + y * stride + x * 4, 4);
  const std::uint8_t a = static_cast<std::uint8_t>(v >> 24);
  // Undoes Cairo's premultiplied alpha, where adding half of alpha rounds to nearest: a stored 64
  // at alpha 128 gives (16320 + 64) / 128 = 128. Zero alpha holds no colour to recover and would
  // divide by zero.
  auto unpremultiply = [a](std::uint32_t c) {
    return a == 0 ? std::uint8_t{0}
                  : static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a));
  };
  return {unpremultiply((v >> 16) & 0xff), unpremultiply((v >> 8) & 0xff), unpremultiply(v & 0xff),
          a};
}

bool Bitmap::writePng(const std::string& path) const {
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

std::optional<Bitmap> Bitmap::readPng(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports failure through the status of a surface, not a null pointer, and that surface
  // still has to be released.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return std::nullopt;
  }
  if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
    // Bring RGB24 and other formats to ARGB32 so pixels compare like for like.
    Bitmap converted(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(converted.surface());
    cairo_set_source_surface(cr, s, 0, 0);
    // The new surface starts out transparent, so painting over it leaves just the source's pixels.
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return converted;
  }
  return Bitmap(s);
}

Bitmap::Difference Bitmap::compare(const Bitmap& a, const Bitmap& b, int threshold) {
  Difference d;
  if (a.width() != b.width() || a.height() != b.height()) {
    // Images of different sizes count as entirely different, and no pixel is read.
    d.sameSize = false;
    d.meanDifference = 255;
    d.fractionOver = 1;
    d.maxDifference = 255;
    return d;
  }
  double total = 0;
  long over = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Pixel p = a.pixel(x, y), q = b.pixel(x, y);
      // Compare premultiplied looks: colour weighted by coverage, and coverage itself.
      auto channel = [](std::uint8_t c, std::uint8_t alpha) { return c * alpha / 255; };
      // The largest of the four differences stands for the pixel. Red 200 at alpha 128 and at
      // alpha 64 weighs 100 and 50, a gap of 50, but the alphas differ by 64, so 64 is taken.
      const int diff =
          std::max({std::abs(channel(p.r, p.a) - channel(q.r, q.a)),
                    std::abs(channel(p.g, p.a) - channel(q.g, q.a)),
                    std::abs(channel(p.b, p.a) - channel(q.b, q.a)), std::abs(p.a - q.a)});
      total += diff;
      d.maxDifference = std::max(d.maxDifference, diff);
      // A difference equal to the threshold is still tolerated.
      if (diff > threshold) ++over;
    }
  }
  // Converted before multiplying so that the pixel count of a large image cannot overflow int.
  const double n = static_cast<double>(a.width()) * a.height();
  d.meanDifference = total / n;
  d.fractionOver = static_cast<double>(over) / n;
  return d;
}

}  // namespace platform::ui
