#include "ui/Raster.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ui/TextSystem.h"

namespace platform::ui {
namespace {

constexpr Color kMaterialTint{0.11, 0.11, 0.12, 0.55};

void addPath(cairo_t* cr, const Path& path) {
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
    cairo_pattern_destroy(p);
  } else if (const auto* r = std::get_if<RadialGradient>(&paint)) {
    const Point centre = r->center.in(bounds);
    cairo_pattern_t* p = cairo_pattern_create_radial(centre.x, centre.y, r->startRadius, centre.x,
                                                     centre.y, r->endRadius);
    addStops(p, r->stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  } else {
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
  cairo_set_dash(cr, s.dash.data(), static_cast<int>(s.dash.size()), s.dashPhase);
}

// One pass of a box blur of `radius` pixels along rows (or columns) of premultiplied ARGB.
void boxBlurPass(unsigned char* data, int width, int height, int stride, int radius, bool rows) {
  const int lines = rows ? height : width, length = rows ? width : height;
  std::vector<std::uint32_t> line(static_cast<std::size_t>(length));
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> unsigned char* {
      return rows ? data + l * stride + i * 4 : data + i * stride + l * 4;
    };
    for (int i = 0; i < length; ++i) std::memcpy(&line[static_cast<std::size_t>(i)], at(i), 4);
    std::uint32_t sum[4] = {0, 0, 0, 0};
    auto add = [&](int i, int sign) {
      if (i < 0 || i >= length) return;
      const std::uint32_t v = line[static_cast<std::size_t>(i)];
      for (int c = 0; c < 4; ++c)
        sum[c] += static_cast<std::uint32_t>(sign) * ((v >> (8 * c)) & 0xff);
    };
    for (int i = -radius; i <= radius; ++i) add(i, 1);
    const std::uint32_t window = static_cast<std::uint32_t>(2 * radius + 1);
    for (int i = 0; i < length; ++i) {
      std::uint32_t v = 0;
      for (int c = 0; c < 4; ++c) v |= ((sum[c] + window / 2) / window) << (8 * c);
      std::memcpy(at(i), &v, 4);
      add(i - radius, -1);
      add(i + radius + 1, 1);
    }
  }
}

// A Gaussian blur of standard deviation `sigma` pixels, as three box blurs.
void blurSurface(cairo_surface_t* s, double sigma) {
  if (sigma < 0.5) return;
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const int radius = std::max(1, static_cast<int>(std::lround(sigma * std::sqrt(3.0) / 1.5)));
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurPass(data, w, h, stride, radius, true);
    boxBlurPass(data, w, h, stride, radius, false);
  }
  cairo_surface_mark_dirty(s);
}

double deviceLength(cairo_t* cr, double userLength) {
  double dx = userLength, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  return std::hypot(dx, dy);
}

// A copy of a group's surface (with its device offset) to blur or tint.
cairo_surface_t* copySurface(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const int from = cairo_image_surface_get_stride(s), to = cairo_image_surface_get_stride(copy);
  const unsigned char* src = cairo_image_surface_get_data(s);
  unsigned char* dst = cairo_image_surface_get_data(copy);
  for (int y = 0; y < h; ++y)
    std::memcpy(dst + y * to, src + y * from, static_cast<std::size_t>(w) * 4);
  cairo_surface_mark_dirty(copy);
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(s, &ox, &oy);
  cairo_surface_set_device_offset(copy, ox, oy);
  return copy;
}

cairo_surface_t* imageSurface(const Image& image) {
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
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      const std::uint32_t v =
          (a << 24) | (pre(rgba[i]) << 16) | (pre(rgba[i + 1]) << 8) | pre(rgba[i + 2]);
      std::memcpy(data + y * stride + x * 4, &v, 4);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

class Rasterizer {
 public:
  explicit Rasterizer(cairo_t* cr) : cr_(cr) {}

  void run(const DisplayList& list) {
    for (const auto& item : list) draw(item);
  }

 private:
  struct Layer {
    const DisplayItem* item;
    cairo_pattern_t* content = nullptr;  // set once the mask starts
  };

  void draw(const DisplayItem& item) {
    switch (item.kind) {
      case DisplayItem::Kind::pushState:
        cairo_save(cr_);
        break;
      case DisplayItem::Kind::popState:
        cairo_restore(cr_);
        break;
      case DisplayItem::Kind::transform: {
        const auto& t = item.transform;
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr_, &m);
        break;
      }
      case DisplayItem::Kind::clip:
        addPath(cr_, item.path);
        cairo_set_fill_rule(cr_, item.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr_);
        break;
      case DisplayItem::Kind::fill:
        addPath(cr_, item.path);
        cairo_set_fill_rule(cr_, item.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setSource(cr_, item.paint, item.paintBounds);
        cairo_fill(cr_);
        break;
      case DisplayItem::Kind::stroke:
        addPath(cr_, item.path);
        applyStroke(cr_, item.stroke);
        setSource(cr_, item.paint, item.paintBounds);
        cairo_stroke(cr_);
        break;
      case DisplayItem::Kind::text:
        drawText(item);
        break;
      case DisplayItem::Kind::image:
        drawImage(item);
        break;
      case DisplayItem::Kind::beginLayer:
        cairo_save(cr_);
        cairo_rectangle(cr_, item.bounds.minX(), item.bounds.minY(), item.bounds.width(),
                        item.bounds.height());
        cairo_clip(cr_);
        cairo_push_group(cr_);
        layers_.push_back({&item, nullptr});
        break;
      case DisplayItem::Kind::beginMask:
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

  void drawText(const DisplayItem& item) {
    auto& text = TextSystem::shared();
    const std::optional<double> width =
        item.wraps ? std::optional<double>(item.bounds.width() + 0.01) : std::nullopt;
    PangoLayout* layout = text.layout(item.text, item.font, width, item.lineLimit);
    cairo_save(cr_);
    cairo_move_to(cr_, item.bounds.minX(), item.bounds.minY());
    setSource(cr_, item.paint, item.paintBounds);
    if (std::holds_alternative<Color>(item.paint)) {
      pango_cairo_show_layout(cr_, layout);
    } else {
      pango_cairo_layout_path(cr_, layout);
      cairo_fill(cr_);
    }
    cairo_restore(cr_);
  }

  void drawImage(const DisplayItem& item) {
    if (!item.image || item.image->pixelWidth() <= 0 || item.image->pixelHeight() <= 0) return;
    cairo_surface_t* s = imageSurface(*item.image);
    cairo_save(cr_);
    cairo_rectangle(cr_, item.bounds.minX(), item.bounds.minY(), item.bounds.width(),
                    item.bounds.height());
    cairo_clip(cr_);
    cairo_translate(cr_, item.bounds.minX(), item.bounds.minY());
    cairo_scale(cr_, item.bounds.width() / item.image->pixelWidth(),
                item.bounds.height() / item.image->pixelHeight());
    cairo_set_source_surface(cr_, s, 0, 0);
    cairo_filter_t filter = CAIRO_FILTER_GOOD;
    switch (item.interpolation) {
      case ImageOptions::Interpolation::none:
        filter = CAIRO_FILTER_NEAREST;
        break;
      case ImageOptions::Interpolation::low:
        filter = CAIRO_FILTER_FAST;
        break;
      case ImageOptions::Interpolation::medium:
        filter = CAIRO_FILTER_GOOD;
        break;
      case ImageOptions::Interpolation::high:
        filter = CAIRO_FILTER_BEST;
        break;
    }
    cairo_pattern_set_filter(cairo_get_source(cr_), filter);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(s);
  }

  void endLayer() {
    if (layers_.empty()) return;
    const Layer layer = layers_.back();
    layers_.pop_back();
    const DisplayItem& item = *layer.item;
    if (layer.content) {
      cairo_pattern_t* mask = cairo_pop_group(cr_);
      cairo_set_source(cr_, layer.content);
      cairo_mask(cr_, mask);
      cairo_pattern_destroy(mask);
      cairo_pattern_destroy(layer.content);
      cairo_restore(cr_);
      return;
    }
    cairo_pattern_t* group = cairo_pop_group(cr_);
    cairo_surface_t* surface = nullptr;
    cairo_pattern_get_surface(group, &surface);
    cairo_matrix_t matrix;
    cairo_pattern_get_matrix(group, &matrix);
    if (item.shadow && surface) {
      cairo_surface_t* shade = copySurface(surface);
      {
        cairo_t* s = cairo_create(shade);
        cairo_set_operator(s, CAIRO_OPERATOR_IN);
        cairo_set_source_rgba(s, item.shadow->color.red, item.shadow->color.green,
                              item.shadow->color.blue, item.shadow->color.opacity);
        cairo_paint(s);
        cairo_destroy(s);
      }
      blurSurface(shade, deviceLength(cr_, item.shadow->radius / 2));
      cairo_pattern_t* p = cairo_pattern_create_for_surface(shade);
      cairo_pattern_set_matrix(p, &matrix);
      cairo_save(cr_);
      cairo_translate(cr_, item.shadow->x, item.shadow->y);
      cairo_set_source(cr_, p);
      cairo_paint_with_alpha(cr_, item.opacity);
      cairo_restore(cr_);
      cairo_pattern_destroy(p);
      cairo_surface_destroy(shade);
    }
    if (item.blurRadius > 0 && surface) blurSurface(surface, deviceLength(cr_, item.blurRadius));
    cairo_set_source(cr_, group);
    cairo_paint_with_alpha(cr_, item.opacity);
    cairo_pattern_destroy(group);
    cairo_restore(cr_);
  }

  cairo_t* cr_;
  std::vector<Layer> layers_;
};

}  // namespace

Bitmap rasterize(const DisplayList& list, Size size, double scale, Color background) {
  Bitmap out(static_cast<int>(std::ceil(size.width * scale)),
             static_cast<int>(std::ceil(size.height * scale)));
  cairo_t* cr = cairo_create(out.surface());
  cairo_set_source_rgba(cr, background.red, background.green, background.blue, background.opacity);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_scale(cr, scale, scale);
  Rasterizer(cr).run(list);
  cairo_destroy(cr);
  cairo_surface_flush(out.surface());
  return out;
}

}  // namespace platform::ui
