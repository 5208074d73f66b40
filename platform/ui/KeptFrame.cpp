/*
 * Keeps the last frame in a Cairo surface and redraws only the areas where the new display list
 * differs from the previous one. Bitmaps handed out share that surface by reference count, so it
 * is copied before being written while one is still held.
 */
#include "ui/KeptFrame.h"

#include <cairo.h>

#include <cmath>

#include "ui/Raster.h"

namespace platform::ui::detail {

KeptFrame::~KeptFrame() {
  if (kept_) cairo_surface_destroy(kept_);
}

void KeptFrame::ownPixels() {
  // A count of 1 means that no bitmap shares the pixels.
  if (cairo_surface_get_reference_count(kept_) == 1) return;
  cairo_surface_t* copy =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(kept_),
                                 cairo_image_surface_get_height(kept_));
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, kept_, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Drops only this object's reference; bitmaps handed out keep the old surface.
  cairo_surface_destroy(kept_);
  kept_ = copy;
}

Bitmap KeptFrame::draw(std::optional<std::uint64_t> version,
                       const std::function<DisplayList()>& paint, Size size, double scale) {
  const bool sameGeometry = kept_ && size == size_ && scale == scale_;
  rasterized_ = 0;
  // A missing version never matches, so the list is then painted and compared.
  if (sameGeometry && version && version == version_) return Bitmap(cairo_surface_reference(kept_));
  const auto [width, height] = bitmapSizeFor(size, scale);
  DisplayList list = paint();
  const Rect whole(0, 0, width, height);
  ListAnalysis analysis = analyzeList(list, whole.size, scale);
  std::vector<Rect> region;
  const bool fresh = !sameGeometry;
  if (sameGeometry) {
    // Damage outside the surface is cut away. If none is left, the surface is handed out unchanged
    // and the pixel count stays 0.
    for (const Rect& r : damageBetween(analysis_, analysis))
      if (const Rect part = r.intersection(whole); !part.isEmpty()) region.push_back(part);
  } else {
    if (kept_) cairo_surface_destroy(kept_);
    kept_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    region = {whole};
  }
  if (!region.empty()) {
    ownPixels();
    rasterizeInto(kept_, list, analysis, scale, region, Color::clear(), fresh, cache_);
    for (const Rect& r : region) rasterized_ += static_cast<std::uint64_t>(r.width() * r.height());
  }
  cache_.endFrame();
  list_ = std::move(list);
  analysis_ = std::move(analysis);
  version_ = version;
  size_ = size;
  scale_ = scale;
  return Bitmap(cairo_surface_reference(kept_));
}

}  // namespace platform::ui::detail
