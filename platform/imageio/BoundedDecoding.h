#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>

#include "graphics/Image.h"

namespace platform {

// What one decoding of an outside file may cost: the address space its decoder may grow by,
// and the time until it is given up.
struct DecodingBounds {
  std::uint64_t addressSpaceBytes = 1ull << 30;
  std::chrono::milliseconds deadline{3000};
};

// createThumbnail, decodeScaledImage and renderPdfFirstPage (ImageDecoding.h), run in a short-lived
// decoder process of their own whose address space is limited: a file that needs more memory or
// time than `bounds` allow gives no picture, and the caller's own memory and thread are never at
// stake (the caller waits at most the deadline). Only the budget bounds a picture, not its count
// of pixels: a photo larger than `kMaximumDecodedPixels` still gives its thumbnail when scaling
// while it loads (a JPEG at a fraction of its size, an SVG at the thumbnail's) fits. Any thread.
ImageRef createBoundedThumbnail(const std::filesystem::path& path, double maxPixelSize,
                                DecodingBounds bounds = {});
ImageRef decodeBoundedScaledImage(std::span<const std::uint8_t> bytes, double maxPixelSize,
                                  DecodingBounds bounds = {});
ImageRef renderBoundedPdfFirstPage(const std::filesystem::path& path, int pixelWidth,
                                   int pixelHeight, DecodingBounds bounds = {});

}  // namespace platform
