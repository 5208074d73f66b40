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

// Box blurs of `radius` pixels over surfaces of one (A8) or four (ARGB32) bytes per pixel,
// each channel on its own. Both passes walk memory row by row with running sums.
// Division by the window as a multiplication (a division per pixel dominated the cost).
struct WindowDivider {
  explicit WindowDivider(int radius)
      : scale((1ULL << 32) / static_cast<std::uint64_t>(2 * radius + 1)) {}
  unsigned char operator()(std::uint32_t sum) const {
    return static_cast<unsigned char>((sum * scale + (1ULL << 31)) >> 32);
  }
  std::uint64_t scale;
};

void boxBlurRows(unsigned char* data, int width, int height, int stride, int channels, int radius,
                 std::vector<std::uint8_t>& line) {
  const WindowDivider divide(radius);
  const std::size_t rowBytes = static_cast<std::size_t>(width * channels);
  line.resize(rowBytes);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = data + y * stride;
    std::memcpy(line.data(), row, rowBytes);
    for (int c = 0; c < channels; ++c) {
      std::uint32_t sum = 0;
      for (int x = 0; x <= std::min(radius, width - 1); ++x)
        sum += line[static_cast<std::size_t>(x * channels + c)];
      for (int x = 0; x < width; ++x) {
        row[x * channels + c] = divide(sum);
        if (x - radius >= 0) sum -= line[static_cast<std::size_t>((x - radius) * channels + c)];
        if (x + radius + 1 < width)
          sum += line[static_cast<std::size_t>((x + radius + 1) * channels + c)];
      }
    }
  }
}

void boxBlurColumns(unsigned char* data, int width, int height, int stride, int channels,
                    int radius, std::vector<std::uint8_t>& copy, std::vector<std::uint32_t>& sums) {
  const WindowDivider divide(radius);
  const std::size_t rowBytes = static_cast<std::size_t>(width * channels);
  copy.assign(data, data + static_cast<std::size_t>(height) * static_cast<std::size_t>(stride));
  sums.assign(rowBytes, 0);
  auto addRow = [&](int y, int sign) {
    const std::uint8_t* src =
        copy.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (std::size_t i = 0; i < rowBytes; ++i) sums[i] += static_cast<std::uint32_t>(sign) * src[i];
  };
  for (int y = 0; y <= std::min(radius, height - 1); ++y) addRow(y, 1);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = data + y * stride;
    for (std::size_t i = 0; i < rowBytes; ++i) row[i] = divide(sums[i]);
    if (y - radius >= 0) addRow(y - radius, -1);
    if (y + radius + 1 < height) addRow(y + radius + 1, 1);
  }
}

// A surface's bytes as a plane: `channels` bytes per pixel, rows `stride` apart.
struct Plane {
  unsigned char* data;
  int width, height, stride, channels;
};

// Each pixel of `to` is the mean of the factor × factor block of `from` it covers.
void shrink(const Plane& from, std::vector<std::uint8_t>& to, int toWidth, int toHeight,
            int factor) {
  to.assign(static_cast<std::size_t>(toWidth * toHeight * from.channels), 0);
  for (int y = 0; y < toHeight; ++y) {
    for (int x = 0; x < toWidth; ++x) {
      for (int c = 0; c < from.channels; ++c) {
        std::uint32_t sum = 0, n = 0;
        for (int dy = 0; dy < factor && y * factor + dy < from.height; ++dy) {
          const unsigned char* row = from.data + (y * factor + dy) * from.stride;
          for (int dx = 0; dx < factor && x * factor + dx < from.width; ++dx, ++n)
            sum += row[(x * factor + dx) * from.channels + c];
        }
        to[static_cast<std::size_t>((y * toWidth + x) * from.channels + c)] =
            static_cast<std::uint8_t>(n ? (sum + n / 2) / n : 0);
      }
    }
  }
}

// Bilinear enlargement of `from` back over every pixel of `to`.
void enlarge(const std::vector<std::uint8_t>& from, int fromWidth, int fromHeight, const Plane& to,
             int factor) {
  const int ch = to.channels;
  // Where each destination column and row samples: two source indices and a weight in
  // 1/256ths, for the source position (i + 0.5) / factor − 0.5.
  struct Tap {
    int a, b, weight;
  };
  auto taps = [factor](int count, int limit) {
    std::vector<Tap> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const int pos = ((2 * i + 1) * 256) / (2 * factor) - 128;
      const int whole = pos >= 0 ? pos / 256 : -1;
      out[static_cast<std::size_t>(i)] = {std::clamp(whole, 0, limit - 1),
                                          std::clamp(whole + 1, 0, limit - 1), pos - whole * 256};
    }
    return out;
  };
  const auto columns = taps(to.width, fromWidth), rows = taps(to.height, fromHeight);
  const std::size_t fromStride = static_cast<std::size_t>(fromWidth * ch);
  for (int y = 0; y < to.height; ++y) {
    const Tap& r = rows[static_cast<std::size_t>(y)];
    const std::uint8_t* upper = from.data() + static_cast<std::size_t>(r.a) * fromStride;
    const std::uint8_t* lower = from.data() + static_cast<std::size_t>(r.b) * fromStride;
    unsigned char* row = to.data + y * to.stride;
    for (int x = 0; x < to.width; ++x) {
      const Tap& c = columns[static_cast<std::size_t>(x)];
      const int ia = c.a * ch, ib = c.b * ch;
      for (int k = 0; k < ch; ++k) {
        const int top = upper[ia + k] * (256 - c.weight) + upper[ib + k] * c.weight;
        const int bottom = lower[ia + k] * (256 - c.weight) + lower[ib + k] * c.weight;
        row[x * ch + k] =
            static_cast<unsigned char>((top * (256 - r.weight) + bottom * r.weight + 32768) >> 16);
      }
    }
  }
}

// A Gaussian blur of standard deviation `sigma` pixels, in place, as three box blurs. Wide
// blurs run on a copy shrunk by up to four and enlarged back: the result has no detail finer
// than the blur anyway.
void blurSurface(cairo_surface_t* s, double sigma) {
  if (sigma < 0.5) return;
  cairo_surface_flush(s);
  const Plane plane{cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                    cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s),
                    cairo_image_surface_get_format(s) == CAIRO_FORMAT_A8 ? 1 : 4};
  const int factor = std::clamp(static_cast<int>(sigma / 2), 1, 4);
  const int radius =
      std::max(1, static_cast<int>(std::lround(sigma / factor * std::sqrt(3.0) / 1.5)));
  std::vector<std::uint8_t> line, copy, small;
  std::vector<std::uint32_t> sums;
  Plane work = plane;
  if (factor > 1) {
    const int w = (plane.width + factor - 1) / factor, h = (plane.height + factor - 1) / factor;
    shrink(plane, small, w, h, factor);
    work = {small.data(), w, h, w * plane.channels, plane.channels};
  }
  for (int pass = 0; pass < 3; ++pass) {
    boxBlurRows(work.data, work.width, work.height, work.stride, work.channels, radius, line);
    boxBlurColumns(work.data, work.width, work.height, work.stride, work.channels, radius, copy,
                   sums);
  }
  if (factor > 1) enlarge(small, work.width, work.height, plane, factor);
  cairo_surface_mark_dirty(s);
}

double deviceLength(cairo_t* cr, double userLength) {
  double dx = userLength, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  return std::hypot(dx, dy);
}

// A copy of a group's surface (with its device offset) to blur or tint.
// The coverage (alpha) of a group's surface, with its device offset, for its shadow.
cairo_surface_t* alphaOf(cairo_surface_t* s) {
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  double ox = 0, oy = 0;
  cairo_surface_get_device_offset(s, &ox, &oy);
  cairo_surface_set_device_offset(s, 0, 0);
  cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(alpha);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_set_device_offset(s, ox, oy);
  cairo_surface_set_device_offset(alpha, ox, oy);
  return alpha;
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
        clipToPixels(item.bounds);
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

  // Clips to `r`, its edges moved outward to whole device pixels when nothing rotates: a clip
  // on pixel boundaries costs nothing, one between pixels makes every drawing in it go
  // through a mask.
  void clipToPixels(const Rect& r) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xy != 0 || m.yx != 0) {
      cairo_rectangle(cr_, r.minX(), r.minY(), r.width(), r.height());
      cairo_clip(cr_);
      return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr_, &x0, &y0);
    cairo_user_to_device(cr_, &x1, &y1);
    const double left = std::floor(std::min(x0, x1)), right = std::ceil(std::max(x0, x1));
    const double top = std::floor(std::min(y0, y1)), bottom = std::ceil(std::max(y0, y1));
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, left, top, right - left, bottom - top);
    cairo_clip(cr_);
    cairo_set_matrix(cr_, &m);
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
      cairo_surface_t* shade = alphaOf(surface);
      blurSurface(shade, deviceLength(cr_, item.shadow->radius / 2));
      cairo_pattern_t* mask = cairo_pattern_create_for_surface(shade);
      cairo_pattern_set_matrix(mask, &matrix);
      cairo_save(cr_);
      cairo_translate(cr_, item.shadow->x, item.shadow->y);
      const Color& c = item.shadow->color;
      cairo_set_source_rgba(cr_, c.red, c.green, c.blue, c.opacity * item.opacity);
      cairo_mask(cr_, mask);
      cairo_restore(cr_);
      cairo_pattern_destroy(mask);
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
