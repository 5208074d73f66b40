#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Image.h"

namespace brimlet {

// A square cover of `pixels` on a side: a warm diagonal gradient with a pale disc, so a
// drawing shows where its parts went.
inline platform::ImageRef sampleArtwork(int pixels) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pixels) * pixels * 4);
  const double half = pixels / 2.0;
  for (int y = 0; y < pixels; ++y)
    for (int x = 0; x < pixels; ++x) {
      const double t = static_cast<double>(x + y) / (2.0 * pixels);
      const double dx = x - half, dy = y - half;
      const bool disc = dx * dx + dy * dy < half * half * 0.16;
      auto* p = &rgba[(static_cast<std::size_t>(y) * pixels + x) * 4];
      p[0] = disc ? 250 : static_cast<std::uint8_t>(230 - 120 * t);
      p[1] = disc ? 232 : static_cast<std::uint8_t>(90 + 40 * t);
      p[2] = disc ? 200 : static_cast<std::uint8_t>(60 + 150 * t);
      p[3] = 255;
    }
  return std::make_shared<const platform::Image>(pixels, pixels, std::move(rgba));
}

}  // namespace brimlet
