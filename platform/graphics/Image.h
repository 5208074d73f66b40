#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Geometry.h"

namespace platform {

// A decoded bitmap: straight (not premultiplied) 8-bit RGBA rows, top row first. Shared and
// immutable once made, so views and the model can pass it around cheaply.
class Image {
 public:
  Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba)
      : width_(pixelWidth), height_(pixelHeight), rgba_(std::move(rgba)) {}

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  Size size() const { return {static_cast<double>(width_), static_cast<double>(height_)}; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
};

using ImageRef = std::shared_ptr<const Image>;

}  // namespace platform
