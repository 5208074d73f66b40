#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "graphics/Image.h"
#include "ui/ValueKey.h"
#include "ui/View.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui::detail {

// Surfaces the rasteriser keeps from frame to frame: images converted to Cairo's pixel format
// (once per image) and resampled to the size they are drawn at (once per image and size), and
// blurred layers (once per layer content and area). What no frame used lately goes once the
// cache holds more than its budget; an image goes as soon as nothing but the cache holds it.
// Main thread only.
class RasterCache {
 public:
  RasterCache() = default;
  ~RasterCache();
  RasterCache(const RasterCache&) = delete;
  RasterCache& operator=(const RasterCache&) = delete;

  // Owned by the cache; valid until the next `endFrame`.
  cairo_surface_t* resampled(const ImageRef& image, int width, int height,
                             ImageOptions::Interpolation interpolation);
  // The surface kept for `key`, else the one `make` returns (owned by the cache from then on).
  cairo_surface_t* layer(ValueKey key, const std::function<cairo_surface_t*()>& make);
  void endFrame();

  // How often each kind of surface was made, for tests of what a frame costs.
  struct Counts {
    int decoded = 0, resampled = 0, layers = 0;
  };
  const Counts& counts() const { return counts_; }

 private:
  struct Entry {
    cairo_surface_t* surface = nullptr;
    ImageRef image;  // the image it was made from, if any
    std::uint64_t lastUse = 0;
    std::size_t bytes = 0;
  };
  cairo_surface_t* decoded(const ImageRef& image);
  cairo_surface_t* remember(ValueKey key, cairo_surface_t* surface, ImageRef image);
  cairo_surface_t* use(Entry& entry);

  std::unordered_map<ValueKey, Entry> entries_;
  std::uint64_t frame_ = 1;
  std::size_t bytes_ = 0;
  Counts counts_;
};

}  // namespace platform::ui::detail
