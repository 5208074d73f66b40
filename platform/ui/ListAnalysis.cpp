/*
 * Turns a display list into per-item device-pixel boxes and content keys, then compares two such
 * results to find the areas to repaint. A single forward pass keeps a stack of states (transform,
 * clip, surrounding key), a stack of blur and shadow spreads, and a stack of open layers. Drawing
 * items take their box and key from the top of those stacks and add both to the layers still open.
 * The comparison reads only the recorded drawings, because changes to a transform, clip or layer
 * already show in the keys of the drawings under them.
 */
#include "ui/ListAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "ui/Blur.h"

namespace platform::ui::detail {
namespace {

// Stays in `layerEnd` for items that begin no layer; layers left unclosed get the list's size
// instead.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// Past the box of a drawing: antialiasing, and glyphs that overhang their line box.
constexpr double kAntialiasing = 1;
// A font of size 10 widens its text box by 3 on each side, before the transform.
constexpr double kGlyphOverhang = 0.3;  // of the font size
// Damage boxes merged into one beyond this many.
constexpr std::size_t kMaxDamageBoxes = 8;

// Grows a box to whole pixels: x from 0.4 to 2.1 becomes 0 to 3. Empty boxes are returned
// untouched, as rounding could give them area.
Rect outwardToPixels(const Rect& r) {
  if (r.isEmpty()) return r;
  const double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
  return Rect(x0, y0, std::ceil(r.maxX()) - x0, std::ceil(r.maxY()) - y0);
}

// The box of a path's points and control points: it holds the curve. An empty path has none.
std::optional<Rect> hullOf(const Path& path) {
  // The limits start inverted, so a path that adds no point still has x0 > x1 at the end and
  // yields no box. A single point gives a box of zero size, which is not the same as none.
  double x0 = infinity, y0 = infinity, x1 = -infinity, y1 = -infinity;
  auto add = [&](Point p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  };
  for (const auto& e : path.elements()) {
    if (e.kind == PathElement::Kind::close) continue;
    add(e.to);
    if (e.kind == PathElement::Kind::quadCurve || e.kind == PathElement::Kind::cubicCurve)
      add(e.control1);
    if (e.kind == PathElement::Kind::cubicCurve) add(e.control2);
  }
  if (x0 > x1) return std::nullopt;
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Measures how long a horizontal length becomes under the matrix's linear part; translation plays
// no role. With a = 0, b = 2, a length of 3 gives 6. One number describes the
// direction-independent case of rotation with uniform scale.
double deviceLength(const AffineTransform& m, double length) {
  return std::hypot(m.a * length, m.b * length);
}

ValueKey keyOf(const AffineTransform& t) {
  ValueKey k = combineKeys(valueKey(t.a), valueKey(t.b));
  k = combineKeys(k, combineKeys(valueKey(t.c), valueKey(t.d)));
  return combineKeys(k, combineKeys(valueKey(t.tx), valueKey(t.ty)));
}

ValueKey keyOf(const Rect& r) {
  return combineKeys(valueKey(r.origin), valueKey(r.size));
}

ValueKey keyOf(const Path& path) {
  ValueKey k = 0x9a7;
  for (const auto& e : path.elements()) {
    k = combineKeys(k, static_cast<ValueKey>(e.kind));
    k = combineKeys(k, valueKey(e.to));
    if (e.kind == PathElement::Kind::quadCurve || e.kind == PathElement::Kind::cubicCurve)
      k = combineKeys(k, valueKey(e.control1));
    if (e.kind == PathElement::Kind::cubicCurve) k = combineKeys(k, valueKey(e.control2));
  }
  return k;
}

ValueKey keyOf(const std::vector<GradientStop>& stops) {
  ValueKey k = 0x5709;
  for (const auto& s : stops)
    k = combineKeys(combineKeys(k, valueKey(s.color)), valueKey(s.location));
  return k;
}

ValueKey keyOf(const UnitPoint& p) {
  return combineKeys(valueKey(p.x), valueKey(p.y));
}

ValueKey keyOf(const Paint& paint) {
  // The index of the alternative goes in first, so a colour and a gradient start from different
  // keys; an alternative not handled below is told apart by its index alone.
  ValueKey k = combineKeys(0x9a1, paint.index());
  if (const auto* c = std::get_if<Color>(&paint)) return combineKeys(k, valueKey(*c));
  if (const auto* g = std::get_if<LinearGradient>(&paint)) {
    k = combineKeys(k, keyOf(g->stops));
    return combineKeys(combineKeys(k, keyOf(g->startPoint)), keyOf(g->endPoint));
  }
  if (const auto* r = std::get_if<RadialGradient>(&paint)) {
    k = combineKeys(combineKeys(k, keyOf(r->stops)), keyOf(r->center));
    return combineKeys(combineKeys(k, valueKey(r->startRadius)), valueKey(r->endRadius));
  }
  return k;
}

ValueKey keyOf(const StrokeStyle& s) {
  ValueKey k = combineKeys(valueKey(s.lineWidth), valueKey(s.lineCap));
  k = combineKeys(combineKeys(k, valueKey(s.lineJoin)), valueKey(s.miterLimit));
  return combineKeys(combineKeys(k, valueKey(s.dash)), valueKey(s.dashPhase));
}

ValueKey keyOf(const Font& f) {
  ValueKey k = combineKeys(valueKey(f.size), valueKey(f.weight));
  return combineKeys(combineKeys(k, valueKey(f.design)), valueKey(f.monospacedDigits));
}

// What a drawing item draws, in its own coordinates.
ValueKey drawingKey(const DisplayItem& item) {
  ValueKey k = combineKeys(0xd7a, static_cast<ValueKey>(item.kind));
  switch (item.kind) {
    case DisplayItem::Kind::stroke:
      // A stroke adds its style, then falls through to share the path and paint steps with fill.
      k = combineKeys(k, keyOf(item.stroke));
      [[fallthrough]];
    case DisplayItem::Kind::fill:
      k = combineKeys(combineKeys(k, keyOf(item.path)), valueKey(item.evenOdd));
      return combineKeys(combineKeys(k, keyOf(item.paint)), keyOf(item.paintBounds));
    case DisplayItem::Kind::text:
      k = combineKeys(combineKeys(k, valueKey(item.text)), keyOf(item.font));
      k = combineKeys(combineKeys(k, valueKey(item.lineLimit)), valueKey(item.wraps));
      k = combineKeys(combineKeys(k, keyOf(item.bounds)), keyOf(item.paint));
      return combineKeys(k, keyOf(item.paintBounds));
    case DisplayItem::Kind::image:
      // An image counts by its address, not its pixels, so an equal image in a new object gets a
      // different key.
      k = combineKeys(k, reinterpret_cast<std::uintptr_t>(item.image.get()));
      return combineKeys(combineKeys(k, keyOf(item.bounds)), valueKey(item.interpolation));
    default:
      return k;
  }
}

// The box a drawing item may paint, in its own coordinates; none when it paints nothing.
std::optional<Rect> drawingBounds(const DisplayItem& item) {
  switch (item.kind) {
    case DisplayItem::Kind::fill:
      return hullOf(item.path);
    case DisplayItem::Kind::stroke: {
      const auto hull = hullOf(item.path);
      if (!hull) return std::nullopt;
      // A miter tip reaches at most half the line width times the miter limit from the path, and a
      // square cap's corner half the width times the square root of 2. Width 4 with miter limit 10
      // gives an outset of 20; round joins with square caps give about 2.83.
      const double joins =
          item.stroke.lineJoin == LineJoin::miter ? std::max(1.0, item.stroke.miterLimit) : 1;
      const double caps = item.stroke.lineCap == LineCap::square ? std::sqrt(2.0) : 1;
      return hull->outsetBy(item.stroke.lineWidth / 2 * std::max(joins, caps));
    }
    case DisplayItem::Kind::text:
      return item.bounds.outsetBy(item.font.size * kGlyphOverhang);
    case DisplayItem::Kind::image:
      return item.bounds;
    default:
      return std::nullopt;
  }
}

// A blur or shadow around the items inside a layer: their pixels spread by `reach` (and, for
// a shadow, are repeated at `offset`), cut to the layer's clip.
struct Spread {
  double reach;
  Point offset;
  Rect clip;
};

struct State {
  AffineTransform toDevice;
  Rect clip;
  // Key of what surrounds a drawing: scale, transforms, clips, masks and enclosing layers. It is
  // folded into the drawing's key, so an unchanged drawing under a changed layer opacity still
  // counts as changed.
  ValueKey context;
  std::size_t spreads;  // how many entries of the spread stack enclose this state
};

class Analyzer {
 public:
  Analyzer(const DisplayList& list, Size pixels, double scale, ListAnalysis& out)
      : list_(list), out_(out) {
    // The base state clips to the surface and puts the scale in the context, so that the same list
    // at another scale gets other keys.
    states_.push_back({AffineTransform::scale(scale, scale), Rect({0, 0}, pixels),
                       combineKeys(0x5ca1e, valueKey(scale)), 0});
  }

  void run() {
    const std::size_t n = list_.size();
    out_.extent.assign(n, Rect());
    out_.key.assign(n, 0);
    out_.layerEnd.assign(n, kNone);
    out_.layerBounds.assign(n, Rect());
    out_.layerReach.assign(n, 0);
    out_.layerMasked.assign(n, false);
    for (std::size_t i = 0; i < n; ++i) visit(i);
    // Layers left open by a malformed list end with it.
    for (std::size_t open : openLayers_) out_.layerEnd[open] = n;
  }

 private:
  State& top() { return states_.back(); }

  void push() { states_.push_back(top()); }
  // The base state is never removed, so `top()` stays valid after surplus pops. Spreads belonging
  // to the state just left are dropped by cutting their stack to the count the restored state
  // recorded.
  void pop() {
    if (states_.size() > 1) states_.pop_back();
    spreads_.resize(top().spreads);
  }

  void visit(std::size_t i) {
    const DisplayItem& item = list_[i];
    switch (item.kind) {
      case DisplayItem::Kind::pushState:
        push();
        return;
      case DisplayItem::Kind::popState:
        pop();
        return;
      case DisplayItem::Kind::transform:
        top().toDevice = item.transform.concatenating(top().toDevice);
        top().context = combineKeys(top().context, keyOf(item.transform));
        return;
      case DisplayItem::Kind::clip: {
        // An empty clip hides everything after it.
        const auto hull = hullOf(item.path);
        // Only the clip's box narrows later extents. Its exact shape counts through the key, so an
        // extent may be larger than what really shows.
        top().clip = hull ? top().clip.intersection(
                                top().toDevice.applyToBounds(*hull).outsetBy(kAntialiasing))
                          : Rect();
        top().context = combineKeys(combineKeys(top().context, keyOf(item.path)),
                                    combineKeys(keyOf(top().toDevice), valueKey(item.evenOdd)));
        return;
      }
      case DisplayItem::Kind::beginLayer:
        beginLayer(i, item);
        return;
      case DisplayItem::Kind::beginMask:
        // Marks the innermost open layer as masked. The context changes too, so a drawing moved
        // from the layer's content into its mask gets a new key.
        if (!openLayers_.empty()) out_.layerMasked[openLayers_.back()] = true;
        top().context = combineKeys(top().context, 0x3a5c);
        return;
      case DisplayItem::Kind::endLayer:
        // An end without an open layer is ignored before `pop()`, which would otherwise undo a
        // state that no layer pushed.
        if (openLayers_.empty()) return;
        out_.layerEnd[openLayers_.back()] = i;
        openLayers_.pop_back();
        pop();
        return;
      default:
        draw(i, item);
        return;
    }
  }

  void beginLayer(std::size_t i, const DisplayItem& item) {
    // Refers into `states_`, which `push()` below may reallocate, so it must not be used after
    // that call.
    const AffineTransform& m = top().toDevice;
    const Rect bounds = outwardToPixels(m.applyToBounds(item.bounds)).intersection(top().clip);
    double reach = 0;
    Point offset;
    if (item.blurRadius > 0) reach = planBlur(deviceLength(m, item.blurRadius)).reach;
    if (item.shadow) {
      reach = std::max<double>(reach, planBlur(deviceLength(m, item.shadow->radius / 2)).reach);
      // Subtracting the mapped origin removes the translation. With scale 2 and translation (10,
      // 0), a shadow at (3, 4) maps to (16, 8), less (10, 0), giving an offset of (6, 8).
      const Point o = m.apply({item.shadow->x, item.shadow->y}), zero = m.apply({0, 0});
      offset = {std::round(o.x - zero.x), std::round(o.y - zero.y)};
    }
    ValueKey layer = combineKeys(combineKeys(0x1a7e, keyOf(item.bounds)), keyOf(m));
    layer = combineKeys(combineKeys(layer, valueKey(item.opacity)), valueKey(item.blurRadius));
    if (item.shadow) {
      const auto& s = *item.shadow;
      layer = combineKeys(combineKeys(layer, valueKey(s.color)), valueKey(s.radius));
      layer = combineKeys(combineKeys(layer, valueKey(s.x)), valueKey(s.y));
    }
    out_.layerBounds[i] = bounds;
    out_.layerReach[i] = reach + std::max(std::abs(offset.x), std::abs(offset.y));
    out_.key[i] = layer;
    push();
    top().clip = bounds;
    // From here the layer's own settings are part of the key of each drawing inside it.
    top().context = combineKeys(top().context, layer);
    if (reach > 0) {
      spreads_.push_back({reach, offset, bounds});
      top().spreads = spreads_.size();
    }
    openLayers_.push_back(i);
  }

  void draw(std::size_t i, const DisplayItem& item) {
    const auto bounds = drawingBounds(item);
    Rect r =
        bounds
            ? top().toDevice.applyToBounds(*bounds).outsetBy(kAntialiasing).intersection(top().clip)
            : Rect();
    // Runs from the innermost spread outwards, since an outer blur acts on the result of the inner
    // one. A box from 20 to 30 on both axes with reach 3 grows to 17 to 33; a shadow offset of (5,
    // 0) then extends x to 38. Each step is cut to that layer's clip, and an empty box ends the
    // walk.
    for (std::size_t s = top().spreads; s-- > 0 && !r.isEmpty();) {
      const Spread& spread = spreads_[s];
      const Rect spreadOut = r.outsetBy(spread.reach);
      r = spreadOut.united(spreadOut.offsetBy(spread.offset.x, spread.offset.y))
              .intersection(spread.clip);
    }
    out_.extent[i] = r;
    out_.key[i] = combineKeys(drawingKey(item), top().context);
    // Drawings with an empty extent are recorded too, so positions in `drawn` follow the order of
    // the list.
    out_.drawn.push_back(i);
    for (std::size_t open : openLayers_) {
      // An open layer's extent covers its drawings after spreading, and its key changes with any
      // of them.
      out_.extent[open] = out_.extent[open].united(r);
      out_.key[open] = combineKeys(out_.key[open], out_.key[i]);
    }
  }

  const DisplayList& list_;
  ListAnalysis& out_;
  std::vector<State> states_;
  std::vector<Spread> spreads_;
  std::vector<std::size_t> openLayers_;
};

// Merges overlapping boxes until none overlap, or into one box when there are too many.
std::vector<Rect> merged(std::vector<Rect> boxes) {
  std::erase_if(boxes, [](const Rect& r) { return r.isEmpty(); });
  // The scan restarts after each merge because the grown box may now overlap one that was already
  // passed. It ends because each merge removes a box.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t a = 0; a < boxes.size() && !changed; ++a) {
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        if (!boxes[a].intersects(boxes[b])) continue;
        boxes[a] = boxes[a].united(boxes[b]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(b));
        changed = true;
        break;
      }
    }
  }
  if (boxes.size() > kMaxDamageBoxes) {
    Rect all;
    for (const auto& r : boxes) all = all.united(r);
    boxes = {all};
  }
  return boxes;
}

}  // namespace

ListAnalysis analyzeList(const DisplayList& list, Size pixels, double scale) {
  ListAnalysis out;
  Analyzer(list, pixels, scale, out).run();
  return out;
}

// Compares the drawings of two analyses and returns pixel-aligned boxes covering the differences;
// no differences give an empty result.
std::vector<Rect> damageBetween(const ListAnalysis& before, const ListAnalysis& after) {
  const auto& a = before.drawn;
  const auto& b = after.drawn;
  std::vector<Rect> boxes;
  auto differ = [&](std::size_t i, std::size_t j) {
    // The surface size is not in the key, so comparing extents catches drawings that are merely
    // cut differently by it.
    return before.key[a[i]] != after.key[b[j]] || before.extent[a[i]] != after.extent[b[j]];
  };
  auto add = [&](const ListAnalysis& from, std::size_t item) {
    boxes.push_back(outwardToPixels(from.extent[item]));
  };
  if (a.size() == b.size()) {
    // Item by item: order matters, as drawings paint over one another.
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!differ(i, i)) continue;
      // Both boxes are needed: the old one to repaint what the drawing uncovers, the new one to
      // show it.
      add(before, a[i]);
      add(after, b[i]);
    }
    return merged(std::move(boxes));
  }
  // Items came or went: what lies between the common start and the common end differs.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && !differ(head, head)) ++head;
  std::size_t tail = 0;
  // Stopping at `size - head` keeps an item from counting in both runs. Going from A, B, C to A,
  // X, B, C gives head 1 and tail 2, so only X is added; from A to A, A gives head 1 and tail 0,
  // so the second A is added.
  while (tail < a.size() - head && tail < b.size() - head &&
         !differ(a.size() - 1 - tail, b.size() - 1 - tail))
    ++tail;
  for (std::size_t i = head; i < a.size() - tail; ++i) add(before, a[i]);
  for (std::size_t j = head; j < b.size() - tail; ++j) add(after, b[j]);
  return merged(std::move(boxes));
}

}  // namespace platform::ui::detail
