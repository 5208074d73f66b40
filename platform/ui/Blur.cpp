/*
 * Approximates a Gaussian blur on the bytes of Cairo image surfaces, at reduced resolution when
 * the blur is wide. planBlur turns a sigma into a scale-down factor and a box radius, boxBlur
 * averages the reduced surface in place, and enlarge brings the result back to full size by the
 * same factor. Nothing is kept between calls, so the caller carries the plan's values from step to
 * step.
 */
#include "ui/Blur.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/Bitmap.h"

namespace platform::ui::detail {
namespace {

// A surface's bytes as a plane: `channels` bytes per pixel, rows `stride` apart.
struct Plane {
  unsigned char* data;
  int width, height, stride, channels;
};

Plane planeOf(cairo_surface_t* s) {
  return {cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
          cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s),
          cairo_image_surface_get_format(s) == CAIRO_FORMAT_A8 ? 1 : 4};
}

// Division by the window as a multiplication (a division per pixel dominated the cost).
struct WindowDivider {
  explicit WindowDivider(int radius)
      : scale((1ULL << 32) / static_cast<std::uint64_t>(2 * radius + 1)) {}
  // Adding 2^31 before the shift rounds to nearest: with radius 1 the window is 3, and a sum of 5
  // gives 2. A sum is at most 255 times the window, so the result fits a byte.
  unsigned char operator()(std::uint32_t sum) const {
    return static_cast<unsigned char>((sum * scale + (1ULL << 31)) >> 32);
  }
  std::uint64_t scale;
};

// Both passes walk memory row by row with running sums, each channel on its own.
void boxBlurRows(const Plane& p, int radius, std::vector<std::uint8_t>& line) {
  const WindowDivider divide(radius);
  const int ch = p.channels;
  const std::size_t rowBytes = static_cast<std::size_t>(p.width * ch);
  line.resize(rowBytes);
  for (int y = 0; y < p.height; ++y) {
    unsigned char* row = p.data + y * p.stride;
    // The row is overwritten as the window moves, so the sums take the unblurred bytes from this
    // copy.
    std::memcpy(line.data(), row, rowBytes);
    for (int c = 0; c < ch; ++c) {
      std::uint32_t sum = 0;
      for (int x = 0; x <= std::min(radius, p.width - 1); ++x)
        sum += line[static_cast<std::size_t>(x * ch + c)];
      for (int x = 0; x < p.width; ++x) {
        // The divisor stays the full window even where the window hangs over an edge, so pixels
        // beyond the surface count as zero and content fades there.
        row[x * ch + c] = divide(sum);
        if (x - radius >= 0) sum -= line[static_cast<std::size_t>((x - radius) * ch + c)];
        if (x + radius + 1 < p.width)
          sum += line[static_cast<std::size_t>((x + radius + 1) * ch + c)];
      }
    }
  }
}

void boxBlurColumns(const Plane& p, int radius, std::vector<std::uint8_t>& copy,
                    std::vector<std::uint32_t>& sums) {
  const WindowDivider divide(radius);
  const std::size_t rowBytes = static_cast<std::size_t>(p.width * p.channels);
  copy.assign(p.data,
              p.data + static_cast<std::size_t>(p.height) * static_cast<std::size_t>(p.stride));
  sums.assign(rowBytes, 0);
  auto addRow = [&](int y, int sign) {
    const std::uint8_t* src =
        copy.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.stride);
    // A sign of -1 becomes 2^32 - 1, and the product wraps to a subtraction. No sum falls below
    // zero, since only rows added before are taken out.
    for (std::size_t i = 0; i < rowBytes; ++i) sums[i] += static_cast<std::uint32_t>(sign) * src[i];
  };
  for (int y = 0; y <= std::min(radius, p.height - 1); ++y) addRow(y, 1);
  for (int y = 0; y < p.height; ++y) {
    unsigned char* row = p.data + y * p.stride;
    for (std::size_t i = 0; i < rowBytes; ++i) row[i] = divide(sums[i]);
    if (y - radius >= 0) addRow(y - radius, -1);
    if (y + radius + 1 < p.height) addRow(y + radius + 1, 1);
  }
}

}  // namespace

BlurPlan planBlur(double sigma) {
  // Written as a negation so that NaN, too, gives the plan without blur.
  if (!(sigma >= 0.5)) return {};
  // A blur wider than any bitmap looks like one as wide as the longest bitmap; bounding it
  // keeps an infinite or absurd radius from overflowing the integers below.
  sigma = std::min(sigma, double{kLongestBitmapSide});
  BlurPlan plan;
  // Sigma 10 gives factor 4, then radius lround(2.5 * 1.1547) = 3 and a reach of (9 + 2) * 4 = 44
  // device pixels.
  plan.factor = std::clamp(static_cast<int>(sigma / 2), 1, 4);
  plan.radius =
      std::max(1, static_cast<int>(std::lround(sigma / plan.factor * std::sqrt(3.0) / 1.5)));
  plan.reach = (3 * plan.radius + 2) * plan.factor;
  return plan;
}

void boxBlur(cairo_surface_t* surface, int radius) {
  if (radius <= 0) return;
  // Cairo must finish pending drawing before the bytes are touched directly, and be told
  // afterwards that they changed.
  cairo_surface_flush(surface);
  const Plane p = planeOf(surface);
  std::vector<std::uint8_t> line, copy;
  std::vector<std::uint32_t> sums;
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurRows(p, radius, line);
    boxBlurColumns(p, radius, copy, sums);
  }
  cairo_surface_mark_dirty(surface);
}

void enlarge(cairo_surface_t* small, cairo_surface_t* large, int factor) {
  cairo_surface_flush(small);
  const Plane from = planeOf(small), to = planeOf(large);
  const int ch = to.channels;
  // Where each destination column (per byte) and row samples: two source indices and a weight
  // in 1/256ths, for the source position (i + 0.5) / factor − 0.5.
  struct Tap {
    int a, b, weight;
  };
  auto tap = [factor](int i, int limit) {
    // With factor 4, i = 5 gives pos 224: sources 0 and 1, the latter weighing 224/256. At i = 0
    // pos is -96; division would truncate that to 0, so whole is set to -1, and both indices clamp
    // to 0, repeating the edge pixel.
    const int pos = ((2 * i + 1) * 256) / (2 * factor) - 128;
    const int whole = pos >= 0 ? pos / 256 : -1;
    return Tap{std::clamp(whole, 0, limit - 1), std::clamp(whole + 1, 0, limit - 1),
               pos - whole * 256};
  };
  const std::size_t rowBytes = static_cast<std::size_t>(to.width * ch);
  std::vector<Tap> columns(rowBytes);
  for (int x = 0; x < to.width; ++x) {
    const Tap t = tap(x, from.width);
    for (int k = 0; k < ch; ++k)
      columns[static_cast<std::size_t>(x * ch + k)] = {t.a * ch + k, t.b * ch + k, t.weight};
  }
  // Rows are enlarged across first (each source row once), then blended down.
  std::vector<std::uint32_t> across[2] = {std::vector<std::uint32_t>(rowBytes),
                                          std::vector<std::uint32_t>(rowBytes)};
  int held[2] = {-1, -1};
  auto acrossRow = [&](int sourceRow) -> const std::vector<std::uint32_t>& {
    for (int slot = 0; slot < 2; ++slot)
      if (held[slot] == sourceRow) return across[slot];
    // Replaces the lower-numbered row. Source rows only rise with y, so fetching `lower` never
    // overwrites the row `upper` refers to.
    const int slot = held[0] < held[1] ? 0 : 1;
    const unsigned char* src = from.data + sourceRow * from.stride;
    auto& out = across[slot];
    for (std::size_t j = 0; j < rowBytes; ++j) {
      const Tap& c = columns[j];
      out[j] = static_cast<std::uint32_t>(src[c.a] * (256 - c.weight) + src[c.b] * c.weight);
    }
    held[slot] = sourceRow;
    return out;
  };
  for (int y = 0; y < to.height; ++y) {
    const Tap r = tap(y, from.height);
    const auto& upper = acrossRow(r.a);
    const auto& lower = acrossRow(r.b);
    unsigned char* row = to.data + y * to.stride;
    const std::uint32_t wa = static_cast<std::uint32_t>(256 - r.weight);
    const std::uint32_t wb = static_cast<std::uint32_t>(r.weight);
    // The weights across and down each sum to 256, so the total is scaled by 65536; adding 32768
    // rounds it.
    for (std::size_t j = 0; j < rowBytes; ++j)
      row[j] = static_cast<unsigned char>((upper[j] * wa + lower[j] * wb + 32768) >> 16);
  }
  cairo_surface_mark_dirty(large);
}

}  // namespace platform::ui::detail
