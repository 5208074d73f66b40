/*
 * Replays a display list into a Cairo surface, limited to the regions that need drawing. Plain
 * items go straight to the context, and ordinary layers become Cairo groups composited when they
 * end. Layers with a blur or shadow are drawn again by a nested rasteriser on a small surface,
 * blurred, enlarged and kept in the cache. All culling, areas and recorded clips are expressed in
 * pixels of the main bitmap, and each rasteriser carries the matrix that takes its own device
 * pixels there. The list analysis must come from the same list, since it is indexed by item
 * position.
 */
#include "ui/Raster.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/Blur.h"
#include "ui/ListAnalysis.h"
#include "ui/RasterCache.h"
#include "ui/TextSystem.h"

namespace platform::ui {
namespace {

constexpr Color kMaterialTint{0.11, 0.11, 0.12, 0.55};

void addPath(cairo_t* cr, const Path& path) {
  // Drops any path left in the context, so each item starts afresh. Points are converted by the
  // matrix in force while they are added.
  cairo_new_path(cr);
  for (const auto& e : path.elements()) {
    switch (e.kind) {
      case PathElement::Kind::move:
        cairo_move_to(cr, e.to.x, e.to.y);
        break;
      case PathElement::Kind::line:
        cairo_line_to(cr, e.to.x, e.to.y);
        break;
      case PathElement::Kind::quadCurve: {
        double x0 = 0, y0 = 0;
        // The curve's start is not stored in the element, so it is read back from Cairo. From (0,
        // 0) to (60, 0) with control (30, 60), the cubic controls become (20, 40) and (40, 40).
        cairo_get_current_point(cr, &x0, &y0);
        // A quadratic is the cubic with controls two thirds of the way to its control point.
        const double c1x = x0 + 2.0 / 3 * (e.control1.x - x0),
                     c1y = y0 + 2.0 / 3 * (e.control1.y - y0);
        const double c2x = e.to.x + 2.0 / 3 * (e.control1.x - e.to.x),
                     c2y = e.to.y + 2.0 / 3 * (e.control1.y - e.to.y);
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, e.to.x, e.to.y);
        break;
      }
      case PathElement::Kind::cubicCurve:
        cairo_curve_to(cr, e.control1.x, e.control1.y, e.control2.x, e.control2.y, e.to.x, e.to.y);
        break;
      case PathElement::Kind::close:
        cairo_close_path(cr);
        break;
    }
  }
}

void addStops(cairo_pattern_t* p, const std::vector<GradientStop>& stops) {
  for (const auto& s : stops)
    cairo_pattern_add_color_stop_rgba(p, s.location, s.color.red, s.color.green, s.color.blue,
                                      s.color.opacity);
}

// Sets the source to `paint`, laid out in `bounds`.
void setSource(cairo_t* cr, const Paint& paint, const Rect& bounds) {
  if (const auto* c = std::get_if<Color>(&paint)) {
    cairo_set_source_rgba(cr, c->red, c->green, c->blue, c->opacity);
  } else if (const auto* g = std::get_if<LinearGradient>(&paint)) {
    const Point a = g->startPoint.in(bounds), b = g->endPoint.in(bounds);
    cairo_pattern_t* p = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
    addStops(p, g->stops);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours is given up at once.
    cairo_pattern_destroy(p);
  } else if (const auto* r = std::get_if<RadialGradient>(&paint)) {
    const Point centre = r->center.in(bounds);
    cairo_pattern_t* p = cairo_pattern_create_radial(centre.x, centre.y, r->startRadius, centre.x,
                                                     centre.y, r->endRadius);
    addStops(p, r->stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  } else {
    // The remaining alternative is a material, painted as a flat tint whatever the bounds.
    cairo_set_source_rgba(cr, kMaterialTint.red, kMaterialTint.green, kMaterialTint.blue,
                          kMaterialTint.opacity);
  }
}

void applyStroke(cairo_t* cr, const StrokeStyle& s) {
  cairo_set_line_width(cr, s.lineWidth);
  cairo_set_line_cap(cr, s.lineCap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                         : s.lineCap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, s.lineJoin == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                          : s.lineJoin == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, s.miterLimit);
  // An empty dash list passes a count of 0, which turns dashing off; this also clears a pattern
  // left by an earlier stroke.
  cairo_set_dash(cr, s.dash.data(), static_cast<int>(s.dash.size()), s.dashPhase);
}

// Applies `first`, then `then`; Cairo multiplies in that order too.
cairo_matrix_t multiplied(const cairo_matrix_t& first, const cairo_matrix_t& then) {
  cairo_matrix_t out;
  cairo_matrix_multiply(&out, &first, &then);
  return out;
}

cairo_matrix_t inverted(cairo_matrix_t m) {
  // A matrix that flattens everything, such as a scale of 0, has no inverse; identity stands in so
  // that callers get a usable matrix.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) cairo_matrix_init_identity(&m);
  return m;
}

// Maps a context's device pixels onto those of a surface covering `area` of them at
// 1/`factor` of the resolution.
cairo_matrix_t toSmall(const Rect& area, int factor) {
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 1.0 / factor, 1.0 / factor);
  // Cairo puts the translation before the scale already in the matrix, so x becomes (x - minX) /
  // factor: with minX = 40 and factor 4, 60 maps to 5.
  cairo_matrix_translate(&m, -area.minX(), -area.minY());
  return m;
}

int pixels(double length) {
  // The small subtraction absorbs rounding noise, so 20.0000000001 gives 20 and not 21. The
  // minimum of 1 keeps surfaces from having no pixels.
  return std::max(1, static_cast<int>(std::ceil(length - 1e-9)));
}

bool intersectsAny(const Rect& r, const std::vector<Rect>& region) {
  return std::any_of(region.begin(), region.end(), [&](const Rect& b) { return r.intersects(b); });
}

// The part of a layer's bounds that drawing in `region` needs, `reach` around it, on the
// grid of `factor` pixels that starts at the layer's corner (so every frame samples alike).
Rect neededArea(const Rect& bounds, const std::vector<Rect>& region, double reach, int factor) {
  Rect need;
  // The boxes of the region are merged into one rectangle, so two distant boxes also take in what
  // lies between them.
  for (const auto& r : region) need = need.united(r.outsetBy(reach).intersection(bounds));
  if (need.isEmpty()) return need;
  auto down = [&](double v, double origin) {
    return origin + std::floor((v - origin) / factor) * factor;
  };
  auto up = [&](double v, double origin) {
    return origin + std::ceil((v - origin) / factor) * factor;
  };
  // With the layer starting at 3, factor 4 and a need of 10 to 21, the area runs from 3 + 4 = 7 to
  // 3 + 20 = 23. Its width of 16 is a multiple of the factor, which the enlarging step relies on.
  const double x0 = down(need.minX(), bounds.minX()), y0 = down(need.minY(), bounds.minY());
  return Rect(x0, y0, up(need.maxX(), bounds.minX()) - x0, up(need.maxY(), bounds.minY()) - y0);
}

// Draws a range of a display list into a Cairo context, only what touches `region` (device
// pixels of the main bitmap, which `toMain` maps this context's device pixels onto). Blurred
// and shadowed layers are drawn at low resolution over just the area the region needs,
// through the cache.
class Rasterizer {
 public:
  // A clip in force, for drawing a layer's content again on a surface of its own.
  struct Clip {
    // Points into the display list, so the list must outlive the record.
    const Path* path;  // else `rect`
    Rect rect;
    // Taken when the clip is set, because the context's matrix may have changed by the time the
    // clip is replayed.
    cairo_matrix_t toMain;
    bool evenOdd;
  };

  Rasterizer(cairo_t* cr, const DisplayList& list, const detail::ListAnalysis& analysis,
             detail::RasterCache& cache, std::vector<Rect> region, const cairo_matrix_t& toMain)
      : cr_(cr),
        list_(list),
        analysis_(analysis),
        cache_(cache),
        region_(std::move(region)),
        toMain_(toMain) {}

  // Clips already in force around what this rasteriser draws (for a layer's content drawn on
  // a surface of its own).
  void inheritClips(const std::vector<Clip>& clips) { clips_ = clips; }

  void run(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const DisplayItem& item = list_[i];
      if (item.kind == DisplayItem::Kind::beginLayer && !visible(i)) {
        // Jumps to the endLayer item and the loop's increment steps past it, so neither end of the
        // layer is executed.
        i = analysis_.layerEnd[i];
        continue;
      }
      // Masked layers stay with draw(), which keeps content and mask in separate groups.
      if (item.kind == DisplayItem::Kind::beginLayer && !analysis_.layerMasked[i] &&
          (item.blurRadius > 0 || item.shadow)) {
        drawEffectLayer(i);
        // drawEffectLayer has run the content and restored the state itself, so the endLayer item
        // must not run too.
        i = analysis_.layerEnd[i];
        continue;
      }
      // State, transform and clip items run even when nothing near them is visible, since later
      // items depend on them.
      draw(i, item);
    }
  }

 private:
  struct Layer {
    const DisplayItem* item;
    cairo_pattern_t* content = nullptr;  // set once the mask starts
  };

  bool visible(std::size_t i) const { return intersectsAny(analysis_.extent[i], region_); }

  cairo_matrix_t userToMain() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // From user space to this context's pixels, then on to those of the main bitmap.
    return multiplied(m, toMain_);
  }

  void save() {
    cairo_save(cr_);
    // Remembers how many clips were in force, so that restore() can cut the record back in step
    // with Cairo's own state. If 2 were recorded here and 3 added since, 5 shrink to 2.
    clipMarks_.push_back(clips_.size());
  }
  void restore() {
    cairo_restore(cr_);
    // Without a mark there is nothing to cut back, so the record stays as it is.
    if (clipMarks_.empty()) return;
    clips_.resize(clipMarks_.back());
    clipMarks_.pop_back();
  }

  void draw(std::size_t i, const DisplayItem& item) {
    switch (item.kind) {
      case DisplayItem::Kind::pushState:
        save();
        break;
      case DisplayItem::Kind::popState:
        restore();
        break;
      case DisplayItem::Kind::transform: {
        const auto& t = item.transform;
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        // Composes with the current matrix, so the item's transform acts inside those of its
        // enclosing brackets.
        cairo_transform(cr_, &m);
        break;
      }
      case DisplayItem::Kind::clip:
        addPath(cr_, item.path);
        cairo_set_fill_rule(cr_, item.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr_);
        // Cairo's clip belongs to this context alone. The record lets blurred() set the same clip
        // on another surface.
        clips_.push_back({&item.path, Rect(), userToMain(), item.evenOdd});
        break;
      case DisplayItem::Kind::fill:
        if (!visible(i)) break;
        addPath(cr_, item.path);
        cairo_set_fill_rule(cr_, item.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setSource(cr_, item.paint, item.paintBounds);
        cairo_fill(cr_);
        break;
      case DisplayItem::Kind::stroke:
        if (!visible(i)) break;
        addPath(cr_, item.path);
        applyStroke(cr_, item.stroke);
        setSource(cr_, item.paint, item.paintBounds);
        cairo_stroke(cr_);
        break;
      case DisplayItem::Kind::text:
        if (visible(i)) drawText(item);
        break;
      case DisplayItem::Kind::image:
        if (visible(i)) drawImage(item);
        break;
      case DisplayItem::Kind::beginLayer:
        // The order matters: the saved state lets endLayer() undo the clip, and the clip set
        // before the group limits the area the group has to cover.
        save();
        clipToPixels(item.bounds);
        cairo_push_group(cr_);
        layers_.push_back({&item, nullptr});
        break;
      case DisplayItem::Kind::beginMask:
        // The content group is closed and kept, and a new group collects the mask. A second
        // beginMask in the same layer is ignored.
        if (!layers_.empty() && !layers_.back().content) {
          layers_.back().content = cairo_pop_group(cr_);
          cairo_push_group(cr_);
        }
        break;
      case DisplayItem::Kind::endLayer:
        endLayer();
        break;
    }
  }

  // Clips to `r`, its edges moved outward to whole device pixels when nothing rotates: a clip
  // on pixel boundaries costs nothing, one between pixels makes every drawing in it go
  // through a mask.
  void clipToPixels(const Rect& r) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Under rotation or skew the edges cannot follow the pixel grid, so the rectangle is clipped
    // as it is.
    if (m.xy != 0 || m.yx != 0) {
      cairo_rectangle(cr_, r.minX(), r.minY(), r.width(), r.height());
      cairo_clip(cr_);
      clips_.push_back({nullptr, r, userToMain(), false});
      return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr_, &x0, &y0);
    cairo_user_to_device(cr_, &x1, &y1);
    // Device edges of 10.3 and 20.6 become 10 and 21. Taking min and max first handles mirrored
    // matrices, which swap the corners.
    const double left = std::floor(std::min(x0, x1)), right = std::ceil(std::max(x0, x1));
    const double top = std::floor(std::min(y0, y1)), bottom = std::ceil(std::max(y0, y1));
    // The rounded edges are in device pixels, so the matrix is set aside while they are added and
    // put back for the drawing that follows.
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, left, top, right - left, bottom - top);
    cairo_clip(cr_);
    cairo_set_matrix(cr_, &m);
    // This rectangle is already in device pixels, hence toMain_ and not userToMain().
    clips_.push_back({nullptr, Rect(left, top, right - left, bottom - top), toMain_, false});
  }

  void drawText(const DisplayItem& item) {
    auto& text = TextSystem::shared();
    PangoLayout* layout = text.layout(item.text, item.font, item.textWidth(), item.lineLimit);
    cairo_save(cr_);
    cairo_move_to(cr_, item.bounds.minX(), item.bounds.minY());
    setSource(cr_, item.paint, item.paintBounds);
    // Plain colours take Pango's normal glyph drawing. Gradients and materials fill the glyph
    // outlines instead, so the paint runs across the whole text.
    if (std::holds_alternative<Color>(item.paint)) {
      pango_cairo_show_layout(cr_, layout);
    } else {
      pango_cairo_layout_path(cr_, layout);
      cairo_fill(cr_);
    }
    cairo_restore(cr_);
  }

  // The image resampled once to about the pixels it covers, then drawn (nearly) one to one.
  void drawImage(const DisplayItem& item) {
    if (!item.image || item.image->pixelWidth() <= 0 || item.image->pixelHeight() <= 0) return;
    const Rect& b = item.bounds;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // The length of the transformed unit vector gives the scale even under rotation: a box 50 wide
    // at scale 2 asks for 100 pixels.
    const int w = pixels(b.width() * std::hypot(m.xx, m.yx));
    const int h = pixels(b.height() * std::hypot(m.xy, m.yy));
    // The surface stays with the cache and is not destroyed here.
    cairo_surface_t* s = cache_.resampled(item.image, w, h, item.interpolation);
    cairo_save(cr_);
    cairo_rectangle(cr_, b.minX(), b.minY(), b.width(), b.height());
    cairo_clip(cr_);
    cairo_translate(cr_, b.minX(), b.minY());
    // Maps the w by h pixels back onto the bounds. Since w and h were rounded up, this differs
    // slightly from one to one.
    cairo_scale(cr_, b.width() / w, b.height() / h);
    cairo_set_source_surface(cr_, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_),
                             item.interpolation == ImageOptions::Interpolation::none
                                 ? CAIRO_FILTER_NEAREST
                                 : CAIRO_FILTER_GOOD);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  void endLayer() {
    if (layers_.empty()) return;
    const Layer layer = layers_.back();
    layers_.pop_back();
    cairo_pattern_t* group = cairo_pop_group(cr_);
    // With a mask, the second group's alpha decides how much of the content shows. The painter
    // gives mask layers an opacity of 1, so the factor is applied only in the plain branch.
    if (layer.content) {
      cairo_set_source(cr_, layer.content);
      cairo_mask(cr_, group);
      cairo_pattern_destroy(layer.content);
    } else {
      cairo_set_source(cr_, group);
      cairo_paint_with_alpha(cr_, layer.item->opacity);
    }
    cairo_pattern_destroy(group);
    // Pairs with the save() made at beginLayer and also drops the layer's bounds from the recorded
    // clips.
    restore();
  }

  // A layer with a blur or a shadow: its content drawn once more, at low resolution, over the
  // part of the layer that the region needs, blurred there and enlarged back.
  void drawEffectLayer(std::size_t i) {
    const DisplayItem& item = list_[i];
    save();
    clipToPixels(item.bounds);
    // Captured before the matrix is replaced below, since blurred() needs the layer's own user
    // space.
    const cairo_matrix_t userToMainNow = userToMain();
    const cairo_matrix_t mainToHere = inverted(toMain_);
    auto deviceLength = [&](double length) {
      double dx = length, dy = 0;
      cairo_matrix_transform_distance(&userToMainNow, &dx, &dy);
      return std::hypot(dx, dy);
    };
    if (item.shadow) {
      // The blur works in pixels, so the radius is converted first: half of a shadow radius of 16
      // at scale 2 gives 16 pixels.
      const detail::BlurPlan plan = detail::planBlur(deviceLength(item.shadow->radius / 2));
      const Rect area =
          neededArea(analysis_.layerBounds[i], region_, analysis_.layerReach[i], plan.factor);
      if (!area.isEmpty()) {
        // Only coverage is needed, so an alpha surface is enough; the colour is supplied when it
        // is used as a mask. A change of colour alone therefore needs no new kind of surface.
        cairo_surface_t* shade = blurred(i, area, plan, CAIRO_FORMAT_A8, userToMainNow);
        double ox = item.shadow->x, oy = item.shadow->y;
        cairo_matrix_transform_distance(&userToMainNow, &ox, &oy);
        const Color& c = item.shadow->color;
        cairo_save(cr_);
        // The area is in main pixels, so drawing switches to that space; for the main bitmap
        // itself this matrix is the identity.
        cairo_set_matrix(cr_, &mainToHere);
        cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.opacity * item.opacity);
        // The offset is applied here, after blurring, and rounded to whole main pixels so the
        // shadow lands on the pixel grid.
        cairo_mask_surface(cr_, shade, area.minX() + std::round(ox), area.minY() + std::round(oy));
        cairo_restore(cr_);
      }
    }
    const std::size_t end = analysis_.layerEnd[i];
    // The content comes after the shadow, so it covers it. The unblurred cases below run the items
    // directly, at full resolution.
    if (item.blurRadius > 0) {
      const detail::BlurPlan plan = detail::planBlur(deviceLength(item.blurRadius));
      const Rect area =
          neededArea(analysis_.layerBounds[i], region_, analysis_.layerReach[i], plan.factor);
      if (!area.isEmpty()) {
        cairo_surface_t* content = blurred(i, area, plan, CAIRO_FORMAT_ARGB32, userToMainNow);
        cairo_set_matrix(cr_, &mainToHere);
        cairo_set_source_surface(cr_, content, area.minX(), area.minY());
        cairo_paint_with_alpha(cr_, item.opacity);
      }
    } else if (item.opacity < 1) {
      // The group makes the opacity act on the combined content, not on each item separately.
      cairo_push_group(cr_);
      // The range starts after beginLayer and stops before endLayer, because this method closes
      // the layer itself.
      run(i + 1, end);
      cairo_pop_group_to_source(cr_);
      cairo_paint_with_alpha(cr_, item.opacity);
    } else {
      run(i + 1, end);
    }
    restore();
  }

  // The layer's content over `area` (main device pixels), blurred as `plan` says: a surface of
  // `area`'s size, owned by the cache.
  cairo_surface_t* blurred(std::size_t i, const Rect& area, const detail::BlurPlan& plan,
                           cairo_format_t format, const cairo_matrix_t& userToMainNow) {
    // The area is part of the key because the surface holds just that part of the layer. The
    // format separates a shadow's coverage from blurred colours of the same content.
    ValueKey key =
        combineKeys(analysis_.key[i], combineKeys(valueKey(area.origin), valueKey(area.size)));
    key = combineKeys(combineKeys(key, static_cast<ValueKey>(format)), valueKey(plan.radius));
    return cache_.layer(key, [&] {
      const int f = plan.factor;
      const int w = pixels(area.width() / f), h = pixels(area.height() / f);
      cairo_surface_t* small = cairo_image_surface_create(format, w, h);
      cairo_t* cr = cairo_create(small);
      const cairo_matrix_t mainToSmall = toSmall(area, f);
      // A new surface starts unclipped, so the clips in force are set again, each through its own
      // matrix to main pixels and then down to the small surface. Cairo intersects them one after
      // another.
      for (const Clip& clip : clips_) {
        const cairo_matrix_t m = multiplied(clip.toMain, mainToSmall);
        cairo_set_matrix(cr, &m);
        if (clip.path) {
          addPath(cr, *clip.path);
        } else {
          cairo_rectangle(cr, clip.rect.minX(), clip.rect.minY(), clip.rect.width(),
                          clip.rect.height());
        }
        cairo_set_fill_rule(cr, clip.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
      }
      const cairo_matrix_t m = multiplied(userToMainNow, mainToSmall);
      cairo_set_matrix(cr, &m);
      // The inner rasteriser culls against the area and gets the way back to main pixels, so
      // layers with effects nested inside it still measure and cache in main pixels.
      Rasterizer inner(cr, list_, analysis_, cache_, {area}, inverted(mainToSmall));
      // Nested effect layers open surfaces of their own and need these outer clips as well.
      inner.inheritClips(clips_);
      inner.run(i + 1, analysis_.layerEnd[i]);
      // The context is released first, because the blur then works on the surface itself.
      cairo_destroy(cr);
      detail::boxBlur(small, plan.radius);
      // At factor 1 the small surface already has the final size and is handed over directly.
      if (f == 1) return small;
      // An area 64 wide at factor 4 is drawn 16 wide and enlarged to 64, so the result lies over
      // the area pixel for pixel.
      cairo_surface_t* large = cairo_image_surface_create(format, w * f, h * f);
      detail::enlarge(small, large, f);
      cairo_surface_destroy(small);
      return large;
    });
  }

  cairo_t* cr_;
  const DisplayList& list_;
  const detail::ListAnalysis& analysis_;
  detail::RasterCache& cache_;
  // Boxes in main pixels; items whose extent misses them all are not drawn.
  std::vector<Rect> region_;
  cairo_matrix_t toMain_;
  std::vector<Clip> clips_;
  // One entry per open save(), holding the length of clips_ at that time.
  std::vector<std::size_t> clipMarks_;
  std::vector<Layer> layers_;
};

}  // namespace

namespace detail {

void rasterizeInto(cairo_surface_t* target, const DisplayList& list, const ListAnalysis& analysis,
                   double scale, const std::vector<Rect>& region, Color background,
                   bool alreadyClear, RasterCache& cache) {
  if (region.empty()) return;
  cairo_t* cr = cairo_create(target);
  // The region is in pixels, so it is added before the scale below. One clip over all the boxes
  // leaves everything outside them untouched.
  for (const auto& r : region) cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
  cairo_clip(cr);
  if (!alreadyClear || background != Color::clear()) {
    cairo_set_source_rgba(cr, background.red, background.green, background.blue,
                          background.opacity);
    // Replaces the old pixels instead of blending, which matters for a transparent background;
    // blending that would leave the previous frame showing. The normal operator is restored for
    // the items.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  cairo_scale(cr, scale, scale);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  Rasterizer(cr, list, analysis, cache, region, identity).run(0, list.size());
  cairo_destroy(cr);
  // Completes pending drawing, so code that reads the pixels directly sees the result.
  cairo_surface_flush(target);
}

}  // namespace detail

Bitmap rasterize(const DisplayList& list, Size size, double scale, Color background) {
  const auto pixels = bitmapSizeFor(size, scale);
  Bitmap out(pixels.width, pixels.height);
  // Lives for this call only, so blurred layers and resampled images are not shared between calls.
  detail::RasterCache cache;
  const Rect whole(0, 0, out.width(), out.height());
  // The whole bitmap is the region. The `true` relies on a new bitmap starting out transparent, so
  // clearing is skipped unless a background colour is wanted.
  detail::rasterizeInto(out.surface(), list, detail::analyzeList(list, whole.size, scale), scale,
                        {whole}, background, true, cache);
  return out;
}

}  // namespace platform::ui
