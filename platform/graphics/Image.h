#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "graphics/Geometry.h"

namespace platform {

// A decoded bitmap: straight (not premultiplied) 8-bit RGBA rows, top row first, drawn at a
// size in points (by default one point per pixel; a thumbnail may squeeze its pixels into
// another size). Shared and immutable once made, so views and the model can pass it around
// cheaply.
class Image {
 public:
  Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba,
        std::optional<Size> pointSize = std::nullopt)
      : width_(pixelWidth),
        height_(pixelHeight),
        rgba_(std::move(rgba)),
        size_(pointSize.value_or(
            Size{static_cast<double>(pixelWidth), static_cast<double>(pixelHeight)})) {}

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  // In points.
  Size size() const { return size_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
  Size size_;
};

using ImageRef = std::shared_ptr<const Image>;

}  // namespace platform
