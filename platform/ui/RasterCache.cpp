/*
 * Hands the rasteriser Cairo surfaces from one map, keyed by a value standing for what was drawn.
 * A hit stamps the entry with the current frame number; a miss makes the surface and adds its
 * bytes to a running total. `endFrame` has to follow each frame: it evicts surfaces and moves the
 * frame number on, so pointers handed out earlier stay good while the frame is drawn.
 */
#include "ui/RasterCache.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::ui::detail {
namespace {

// Enough for the panel's images at a few sizes and its blurred layers.
constexpr std::size_t kBudgetBytes = 48u << 20;

// The address can stand for the image because the entry holds an `ImageRef`: no other image can
// take that address while the entry lives. The salt keeps an image's converted and resampled
// surfaces apart.
ValueKey imageKey(const ImageRef& image, ValueKey salt) {
  return combineKeys(salt, reinterpret_cast<std::uintptr_t>(image.get()));
}

cairo_surface_t* convert(const Image& image) {
  const int w = image.pixelWidth(), h = image.pixelHeight();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const auto& rgba = image.rgba();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                             static_cast<std::size_t>(x)) *
                            4;
      if (i + 3 >= rgba.size()) continue;
      const std::uint32_t a = rgba[i + 3];
      // ARGB32 holds premultiplied colour; adding 127 rounds to nearest: 200 at alpha 128 gives
      // (25600 + 127) / 255 = 100.
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      const std::uint32_t v =
          (a << 24) | (pre(rgba[i]) << 16) | (pre(rgba[i + 1]) << 8) | pre(rgba[i + 2]);
      std::memcpy(data + y * stride + x * 4, &v, 4);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_filter_t filterFor(ImageOptions::Interpolation interpolation) {
  switch (interpolation) {
    case ImageOptions::Interpolation::none:
      return CAIRO_FILTER_NEAREST;
    case ImageOptions::Interpolation::low:
      return CAIRO_FILTER_FAST;
    case ImageOptions::Interpolation::medium:
      break;
    case ImageOptions::Interpolation::high:
      return CAIRO_FILTER_BEST;
  }
  return CAIRO_FILTER_GOOD;
}

std::size_t bytesOf(cairo_surface_t* s) {
  return static_cast<std::size_t>(cairo_image_surface_get_stride(s)) *
         static_cast<std::size_t>(cairo_image_surface_get_height(s));
}

}  // namespace

RasterCache::~RasterCache() {
  for (auto& [key, entry] : entries_) cairo_surface_destroy(entry.surface);
}

cairo_surface_t* RasterCache::use(Entry& entry) {
  entry.lastUse = frame_;
  return entry.surface;
}

// Callers must have found no entry for `key`: one already there would be overwritten with its
// surface still allocated and its bytes still counted.
cairo_surface_t* RasterCache::remember(ValueKey key, cairo_surface_t* surface, ImageRef image) {
  Entry& entry = entries_[key];
  entry = {surface, std::move(image), frame_, bytesOf(surface)};
  bytes_ += entry.bytes;
  return surface;
}

cairo_surface_t* RasterCache::decoded(const ImageRef& image) {
  const ValueKey key = imageKey(image, 0xdec0);
  if (auto it = entries_.find(key); it != entries_.end()) return use(it->second);
  ++counts_.decoded;
  return remember(key, convert(*image), image);
}

cairo_surface_t* RasterCache::resampled(const ImageRef& image, int width, int height,
                                        ImageOptions::Interpolation interpolation) {
  ValueKey key = imageKey(image, 0x5a3e);
  key = combineKeys(combineKeys(key, valueKey(width)), valueKey(height));
  key = combineKeys(key, valueKey(interpolation));
  if (auto it = entries_.find(key); it != entries_.end()) return use(it->second);
  // The converted surface is touched on a miss alone, so it ages and may be evicted while its
  // resampled copies stay in use; the next new size then converts the image again.
  cairo_surface_t* source = decoded(image);
  ++counts_.resampled;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, static_cast<double>(width) / image->pixelWidth(),
              static_cast<double>(height) / image->pixelHeight());
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), filterFor(interpolation));
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return remember(key, s, image);
}

// `key` must cover everything the drawing depends on, since a hit returns the old surface without
// calling `make`.
cairo_surface_t* RasterCache::layer(ValueKey key, const std::function<cairo_surface_t*()>& make) {
  if (auto it = entries_.find(key); it != entries_.end()) return use(it->second);
  ++counts_.layers;
  return remember(key, make(), nullptr);
}

void RasterCache::endFrame() {
  auto drop = [&](auto it) {
    bytes_ -= it->second.bytes;
    cairo_surface_destroy(it->second.surface);
    return entries_.erase(it);
  };
  // An image's converted surface and two resampled ones hold three references, so a use count of 3
  // means nothing else holds it.
  std::unordered_map<const Image*, long> heldHere;
  for (const auto& [key, entry] : entries_)
    if (entry.image) ++heldHere[entry.image.get()];
  // Images only the cache holds: no view shows them any more.
  std::vector<ValueKey> orphans;
  for (const auto& [key, entry] : entries_)
    if (entry.image && entry.image.use_count() == heldHere[entry.image.get()])
      orphans.push_back(key);
  // Dropped after the scan: dropping one during it would lower the use count to 2 against a tally
  // of 3, and the image's other entries would be missed.
  for (ValueKey key : orphans) drop(entries_.find(key));
  if (bytes_ > kBudgetBytes) {
    std::vector<std::pair<std::uint64_t, ValueKey>> byAge;
    // Surfaces used in this frame are exempt, so the total may stay above the budget.
    for (const auto& [key, entry] : entries_)
      if (entry.lastUse < frame_) byAge.emplace_back(entry.lastUse, key);
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [age, key] : byAge) {
      if (bytes_ <= kBudgetBytes) break;
      drop(entries_.find(key));
    }
  }
  ++frame_;
}

}  // namespace platform::ui::detail
