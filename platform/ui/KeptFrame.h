#pragma once

#include <cstdint>
#include <optional>

#include "ui/Bitmap.h"
#include "ui/DisplayList.h"
#include "ui/ListAnalysis.h"
#include "ui/RasterCache.h"

namespace platform::ui::detail {

// A hosting view's drawing from frame to frame: the last display list and the bitmap it was
// drawn into. Each draw rasterises only the damage (the old and new boxes of what changed) into
// the kept bitmap. Handed-out bitmaps share its pixels; one still held when the next draw
// changes pixels keeps the old ones (the kept bitmap is copied first). Main thread only.
class KeptFrame {
 public:
  KeptFrame() = default;
  ~KeptFrame();
  KeptFrame(const KeptFrame&) = delete;
  KeptFrame& operator=(const KeptFrame&) = delete;

  // `version` names what `paint` would draw: a draw with the version already drawn, at the
  // same size and scale, hands out the kept bitmap without painting. None: always paint.
  // Throws std::invalid_argument for a size and scale no bitmap holds (`bitmapSizeFor`).
  Bitmap draw(std::optional<std::uint64_t> version, const std::function<DisplayList()>& paint,
              Size size, double scale);

  // Device pixels rasterised by the latest draw, and the caches' counts, for tests of what a
  // frame costs.
  std::uint64_t lastRasterizedPixels() const { return rasterized_; }
  const RasterCache::Counts& cacheCounts() const { return cache_.counts(); }

 private:
  void ownPixels();

  cairo_surface_t* kept_ = nullptr;
  // Never read: it keeps the kept frame's images alive, because the analysis keys an image by
  // its address, which a new image must not take over while the keys are compared.
  DisplayList list_;
  ListAnalysis analysis_;
  std::optional<std::uint64_t> version_;
  Size size_;
  double scale_ = 0;
  RasterCache cache_;
  std::uint64_t rasterized_ = 0;
};

}  // namespace platform::ui::detail
