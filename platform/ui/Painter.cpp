/*
 * Turns the element tree into a flat display list for one instant, which the rasteriser later
 * replays. The walk is depth first: each element's transform opens a bracket, its opacity may open
 * a layer inside it, and its body is then emitted by kind, with containers recursing into their
 * children. Sizes, colours and radii are read through the presentation context, so running
 * animations show up without changing the tree. Departing views are painted after the body of the
 * element they are attached to, at their resting values apart from their transition. Every state
 * or layer opened has to be closed in the same call, because the list itself carries the nesting.
 */
#include <algorithm>
#include <cmath>

#include "ui/Host.h"
#include "ui/Symbols.h"
#include "ui/TextCursor.h"
#include "ui/TextSystem.h"

namespace platform::ui::detail {
namespace {

// Points added around a layer's bounds. The rasteriser clips a layer to these bounds, so without
// the margin soft edges just outside the computed box would be cut.
constexpr double kLayerMargin = 2;

// Lives for one paint call and holds references only, so the list, context, ghosts and engine must
// outlive it.
class Painter {
 public:
  Painter(DisplayList& out, const PresentContext& ctx, const std::vector<Ghost>& ghosts,
          const AnimationEngine& engine, std::optional<ElementId> caretIn)
      : out_(out), ctx_(ctx), ghosts_(ghosts), engine_(engine), caretIn_(caretIn) {}

  void paint(const Element& e) { paintWith(e, localTransform(e, ctx_), ctx_); }

 private:
  // The box the element and everything inside it may draw in, in its own coordinates: a blur
  // or a shadow inside spreads past the content it draws.
  Rect contentBounds(const Element& e, const PresentContext& ctx) const {
    const Rect f = presentedFrame(e, ctx);
    Rect r(0, 0, f.size.width, f.size.height);
    // Children count where they land after their own transform: in an element 100 wide, a child 20
    // wide at x = 90 stretches the box to 110. Clips are not subtracted, so the box may be larger
    // than what finally shows.
    for (const Element* c : e.children)
      r = r.united(localTransform(*c, ctx).applyToBounds(contentBounds(*c, ctx)));
    if (e.kind == NodeKind::blur) return r.outsetBy(3 * blurRadius(e, ctx));
    if (e.kind == NodeKind::shadow) {
      const Values v = shadowValues(e, ctx);
      // The larger offset is added on all four sides, which keeps the sum simple: radius 4 with
      // offset (0, 6) grows the box by 12 + 6 = 18 each way.
      return r.outsetBy(3 * v[4] + std::max(std::abs(v[5]), std::abs(v[6])));
    }
    return r;
  }

  static double blurRadius(const Element& e, const PresentContext& ctx) {
    return presentedValue(e, Channel::blur, Values::of({e.as<ValueNode>().x}), ctx)[0];
  }
  // Red, green, blue, opacity, radius, x, y.
  static Values shadowValues(const Element& e, const PresentContext& ctx) {
    const auto& n = e.as<ShadowNode>();
    return presentedValue(
        e, Channel::shadow,
        Values::of({n.color.red, n.color.green, n.color.blue, n.color.opacity, n.radius, n.x, n.y}),
        ctx);
  }

  // Items are built in place: cheaper, and g++ 12 at -O3 misreads moves of the paint variant.
  DisplayItem& add(DisplayItem::Kind kind) {
    // The reference points into the growing list, so finish filling the item before adding another
    // one.
    DisplayItem& item = out_.emplace_back();
    item.kind = kind;
    return item;
  }
  void pushKind(DisplayItem::Kind kind) { add(kind); }

  // Each call needs a matching endLayer item after the content.
  void beginLayer(const Rect& bounds, double opacity, double blur,
                  std::optional<DisplayItem::Shadow> shadow) {
    DisplayItem& item = add(DisplayItem::Kind::beginLayer);
    item.bounds = bounds;
    item.opacity = opacity;
    item.blurRadius = blur;
    item.shadow = shadow;
  }

  void paintWith(const Element& e, const AffineTransform& local, const PresentContext& ctx) {
    // An identity transform needs no bracket, which saves three items for such an element.
    const bool moved = local != AffineTransform();
    const std::size_t start = out_.size();
    if (moved) {
      pushKind(DisplayItem::Kind::pushState);
      add(DisplayItem::Kind::transform).transform = local;
    }
    const std::size_t bodyStart = out_.size();
    paintFaded(e, ctx);
    // Ghosts are drawn over the body, inside this element's transform but outside its opacity
    // layer. Comparing context addresses, not values, keeps them out of subtrees painted with a
    // ghost's own frozen context.
    for (const auto& ghost : ghosts_)
      if (ghost.attachedTo == e.id && &ctx == &ctx_) paintGhost(ghost);
    if (!moved) return;
    // With start = 10 the bracket fills slots 10 and 11 and bodyStart is 12. If the size is still
    // 12 here, cutting back to 10 drops both opening items.
    if (out_.size() == bodyStart) {
      out_.resize(start);  // nothing drawn: no state to bracket
    } else {
      pushKind(DisplayItem::Kind::popState);
    }
  }

  void paintChildren(const Element& e, const PresentContext& ctx) {
    for (const Element* c : e.children) paintWith(*c, localTransform(*c, ctx), ctx);
  }

  // The element's body inside a layer at its opacity (opacity modifiers, transitions).
  void paintFaded(const Element& e, const PresentContext& ctx) {
    // Partial opacity needs a layer: faded one by one, two overlapping children would show through
    // each other, while a layer fades their combined picture. At 0 the body is skipped, and at 1
    // the layer would change nothing.
    const double o = presentedOpacity(e, ctx);
    if (o <= 0) return;
    if (o >= 1) {
      paintBody(e, ctx);
      return;
    }
    beginLayer(contentBounds(e, ctx).outsetBy(kLayerMargin), o, 0, std::nullopt);
    paintBody(e, ctx);
    pushKind(DisplayItem::Kind::endLayer);
  }

  void paintBody(const Element& e, const PresentContext& ctx) {
    const Rect f = presentedFrame(e, ctx);
    // The origin is zero because the frame's position is already part of the local transform.
    const Rect bounds(0, 0, f.size.width, f.size.height);
    switch (e.kind) {
      case NodeKind::blur: {
        const double r = blurRadius(e, ctx);
        if (r <= 0) {
          paintChildren(e, ctx);
          return;
        }
        beginLayer(contentBounds(e, ctx).outsetBy(kLayerMargin), 1, r, std::nullopt);
        paintChildren(e, ctx);
        pushKind(DisplayItem::Kind::endLayer);
        return;
      }
      case NodeKind::shadow: {
        const Values v = shadowValues(e, ctx);
        // Only the opacity decides here. A shadow of radius 0 is still drawn, as a sharp copy at
        // its offset.
        if (v[3] <= 0) {
          paintChildren(e, ctx);
          return;
        }
        beginLayer(contentBounds(e, ctx).outsetBy(kLayerMargin), 1, 0,
                   DisplayItem::Shadow{{v[0], v[1], v[2], v[3]}, v[4], v[5], v[6]});
        paintChildren(e, ctx);
        pushKind(DisplayItem::Kind::endLayer);
        return;
      }
      case NodeKind::clip: {
        // The state bracket limits the clip to this subtree; without it, later siblings would be
        // clipped too.
        pushKind(DisplayItem::Kind::pushState);
        add(DisplayItem::Kind::clip).path = e.as<ShapeModifierNode>().shape.path(bounds);
        paintChildren(e, ctx);
        pushKind(DisplayItem::Kind::popState);
        return;
      }
      case NodeKind::scroll: {
        pushKind(DisplayItem::Kind::pushState);
        add(DisplayItem::Kind::clip).path.addRect(bounds);
        paintChildren(e, ctx);
        pushKind(DisplayItem::Kind::popState);
        return;
      }
      case NodeKind::mask: {
        // The first child is the content and the second the mask. The beginMask item between them
        // tells the rasteriser where one ends and the other starts, so their order matters.
        if (e.children.size() < 2) return;
        beginLayer(contentBounds(*e.children[0], ctx).outsetBy(kLayerMargin), 1, 0, std::nullopt);
        paintWith(*e.children[0], localTransform(*e.children[0], ctx), ctx);
        pushKind(DisplayItem::Kind::beginMask);
        paintWith(*e.children[1], localTransform(*e.children[1], ctx), ctx);
        pushKind(DisplayItem::Kind::endLayer);
        return;
      }
      case NodeKind::background: {
        if (e.children.size() < 2) return;
        // The second child is the backdrop. It is emitted first because later items cover earlier
        // ones.
        paintWith(*e.children[1], localTransform(*e.children[1], ctx), ctx);
        paintWith(*e.children[0], localTransform(*e.children[0], ctx), ctx);
        return;
      }
      case NodeKind::shape:
        paintShape(e, bounds, ctx);
        return;
      case NodeKind::text: {
        const auto& node = e.as<TextNode>();
        if (!node.text.empty())
          paintText(e, node.text, bounds, ctx, e.env->lineLimit, node.lastParagraph);
        return;
      }
      case NodeKind::textField:
        paintTextField(e, bounds, ctx);
        return;
      case NodeKind::symbol:
        paintSymbol(e, bounds, ctx);
        return;
      case NodeKind::platformView:
        if (e.platformView && e.platformView->layer()) paintLayer(*e.platformView->layer());
        return;
      case NodeKind::image: {
        const auto& node = e.as<ImageNode>();
        if (!node.image) return;
        DisplayItem& item = add(DisplayItem::Kind::image);
        item.image = node.image;
        item.bounds = bounds;
        item.interpolation = node.options.interpolation;
        return;
      }
      default:
        paintChildren(e, ctx);
        return;
    }
  }

  void paintShape(const Element& e, const Rect& bounds, const PresentContext& ctx) {
    const auto& node = e.as<ShapeNode>();
    Shape shape = node.shape;
    if (ctx.engine && ctx.engine->isAnimating(e.id, Channel::shapeData)) {
      // Only a shape in mid animation is rebuilt from interpolated numbers, on a local copy, so
      // the node keeps its target shape. The first n entries of the fixed value array are the ones
      // in use.
      const auto target = targetOf(e, Channel::shapeData);
      if (target) {
        const Values v = presentedValue(e, Channel::shapeData, *target, ctx);
        shape = shape.withAnimatableData(AnimatableData(v.v.begin(), v.v.begin() + v.n));
      }
    }
    const Values trim =
        presentedValue(e, Channel::trim, Values::of({shape.trimFrom(), shape.trimTo()}), ctx);
    const bool stroked = node.style != ShapeNode::Style::fill;
    const double lineWidth = stroked ? presentedValue(e, Channel::strokeWidth,
                                                      Values::of({node.stroke.lineWidth}), ctx)[0]
                                     : 0;
    // A border stroke must stay inside the bounds, and a stroke straddles its path. With width 4
    // in a 100 by 50 box, the path is inset by 2 to 96 by 46 and the line covers 0 to 4 from the
    // edge.
    const Rect box = node.style == ShapeNode::Style::strokeBorder
                         ? bounds.insetBy(lineWidth / 2, lineWidth / 2)
                         : bounds;
    Path path = shape.path(box);
    if (trim[0] > 0 || trim[1] < 1) path = path.trimmed(trim[0], trim[1]);
    // Tested before add(), since an item cannot be withdrawn once it is in the list.
    if (path.isEmpty()) return;
    DisplayItem& item = add(stroked ? DisplayItem::Kind::stroke : DisplayItem::Kind::fill);
    item.path = std::move(path);
    item.paint = presentedPaint(e, ctx);
    // The full bounds, not the inset box, so a gradient spans the same area whether the shape is
    // filled or bordered.
    item.paintBounds = bounds;
    item.evenOdd = node.evenOdd;
    if (stroked) {
      item.stroke = node.stroke;
      // Replaces the node's width, just copied, with the animated one the inset was computed from.
      item.stroke.lineWidth = lineWidth;
    }
  }

  void paintText(const Element& e, const std::string& text, const Rect& bounds,
                 const PresentContext& ctx, int lineLimit,
                 std::optional<std::size_t> lastParagraph = std::nullopt) {
    DisplayItem& item = add(DisplayItem::Kind::text);
    item.font = e.env->font;
    item.paint = presentedPaint(e, ctx);
    item.paintBounds = bounds;
    item.bounds = bounds;
    item.lineLimit = lineLimit;
    // Set together with the bounds before textWidth() is asked. The rasteriser lays the text out
    // again with the same font, textWidth() and line limit, so both sides must see the same item.
    item.wraps = true;
    // Only what is drawn goes into the list, so a long text costs a frame what it shows.
    item.text =
        TextSystem::shared().drawnText(text, item.font, item.textWidth(), lineLimit, lastParagraph);
  }

  void paintTextField(const Element& e, const Rect& bounds, const PresentContext& ctx) {
    const std::string text = e.as<TextFieldNode>().text();
    const bool caret = caretIn_ == e.id;
    // An empty field still draws when it holds the insertion point. An empty caretIn_ equals no
    // id, so then no field shows one.
    if (text.empty() && !caret) return;
    const double inset = TextFieldNode::kInset;
    const Rect inner(0, inset, bounds.width(), std::max(0.0, bounds.height() - 2 * inset));
    // Text beyond the field's maximum lines scrolls up: the last line, where typing goes on
    // (and the insertion point stands), stays in view.
    const double height =
        TextSystem::shared().measure(text, e.env->font, inner.width(), 0).size.height;
    // With an inset of 4 and bounds 28 high, the inner box is 20 high and ends at 24. Text 60 high
    // starts at 4 - 40 = -36 and so also ends at 24; text that fits starts at the inset.
    const double top = inset - std::max(0.0, height - inner.height());
    pushKind(DisplayItem::Kind::pushState);
    add(DisplayItem::Kind::clip).path.addRect(inner);
    if (!text.empty()) {
      paintText(e, text, Rect(0, top, inner.width(), inner.maxY() - top), ctx, 0);
    }
    if (caret) {
      const Rect at = caretAtEnd(text, e.env->font, inner.width());
      const double width = TextFieldNode::kCaretWidth;
      DisplayItem& item = add(DisplayItem::Kind::fill);
      // Text that fills the line would put the caret past the clip. With an inner width of 100 and
      // a caret 2 wide, it moves back to 98. The inner max keeps the upper limit from falling
      // below 0, which std::clamp requires.
      item.path.addRect(Rect(std::clamp(at.minX(), 0.0, std::max(0.0, inner.width() - width)),
                             top + at.minY(), width, at.height()));
      item.paint = presentedPaint(e, ctx);
      item.paintBounds = inner;
    }
    pushKind(DisplayItem::Kind::popState);
  }

  void paintSymbol(const Element& e, const Rect& bounds, const PresentContext& ctx) {
    const auto& name = e.as<SymbolNode>().name;
    const SymbolDrawing* drawing = &symbolOrPlaceholder(name);
    // Symbol drawings use the box height as their unit, so one factor scales both axes: at height
    // 20, the point (0.5, 0.5) lands on (10, 10).
    const double unit = bounds.height();
    const AffineTransform toBox = AffineTransform::scale(unit, unit);
    const Paint paint = presentedPaint(e, ctx);
    for (const auto& part : drawing->parts) {
      DisplayItem& item = add(part.stroked ? DisplayItem::Kind::stroke : DisplayItem::Kind::fill);
      item.path = part.path.transformed(toBox);
      item.evenOdd = part.evenOdd;
      item.paint = paint;
      item.paintBounds = bounds;
      item.stroke.lineWidth = symbolStrokeWidth(e.env->font.weight) * unit;
      item.stroke.lineCap = LineCap::round;
      item.stroke.lineJoin = LineJoin::round;
    }
  }

  // A layer in its superlayer's coordinates: its own image, laid into its bounds by its
  // gravity (and cropped to them), then its sublayers.
  void paintLayer(const Layer& layer) {
    const Rect f = layer.frame();
    const bool moved = f.origin.x != 0 || f.origin.y != 0;
    if (moved) {
      pushKind(DisplayItem::Kind::pushState);
      add(DisplayItem::Kind::transform).transform =
          AffineTransform::translation(f.origin.x, f.origin.y);
    }
    const Layer::Contents contents = layer.contents();
    if (contents.image && !layer.bounds().isEmpty()) {
      const Rect bounds = layer.bounds();
      pushKind(DisplayItem::Kind::pushState);
      add(DisplayItem::Kind::clip).path.addRect(bounds);
      if (contents.mirrored) {
        // Mirrors within the bounds: x becomes width - x, so in a box 100 wide 10 goes to 90. The
        // shift has to come before the flip.
        add(DisplayItem::Kind::transform).transform =
            AffineTransform::translation(-bounds.width(), 0)
                .concatenating(AffineTransform::scale(-1, 1));
      }
      DisplayItem& item = add(DisplayItem::Kind::image);
      item.image = contents.image;
      item.bounds = imageRect(contents.image->size(), bounds, contents.gravity);
      pushKind(DisplayItem::Kind::popState);
    }
    // The crop was popped above, so sublayers may reach outside this layer's bounds, but they
    // still move with its origin.
    for (const auto& sublayer : layer.sublayers()) paintLayer(*sublayer);
    if (moved) pushKind(DisplayItem::Kind::popState);
  }

  static Rect imageRect(Size image, const Rect& bounds, LayerGravity gravity) {
    // An image without size has no scale, so it takes the bounds and the divisions below never see
    // a zero.
    if (gravity == LayerGravity::resize || image.width <= 0 || image.height <= 0) return bounds;
    const double sx = bounds.width() / image.width, sy = bounds.height() / image.height;
    // An image of 200 by 100 in a 100 by 100 box has factors 0.5 and 1. The smaller gives 100 by
    // 50, centred with bands above and below; the larger gives 200 by 100 from x = -50, cropped by
    // the caller's clip.
    const double s = gravity == LayerGravity::resizeAspect ? std::min(sx, sy) : std::max(sx, sy);
    const Size drawn{image.width * s, image.height * s};
    return Rect(bounds.midX() - drawn.width / 2, bounds.midY() - drawn.height / 2, drawn.width,
                drawn.height);
  }

  void paintGhost(const Ghost& ghost) {
    // No engine, so everything inside the departing view sits at its target while only the
    // transition moves.
    const PresentContext frozen{};
    const Element& e = *ghost.element;
    const Transition t = transitionOf(e);
    // How much of the view is left, from 1 (fully there) to 0. The target is 0, so once no
    // animation runs it counts as gone.
    const double q = std::clamp(
        engine_.presented(ghost.key, Channel::transition, Values::of({0}), ctx_.now)[0], 0.0, 1.0);
    AffineTransform local = localTransform(e, frozen);
    if (t.scale) {
      const Rect f = e.frame;
      const Point a = t.anchor.in(Rect(0, 0, f.size.width, f.size.height));
      // Runs from full size to the transition's scale: with a scale of 0.8, q = 0.5 gives 0.9.
      const double s = *t.scale + (1 - *t.scale) * q;
      local = AffineTransform::translation(-a.x, -a.y)
                  .concatenating(AffineTransform::scale(s, s))
                  .concatenating(AffineTransform::translation(a.x, a.y))
                  .concatenating(local);
    }
    pushKind(DisplayItem::Kind::pushState);
    // The list is in the attached element's coordinates at this point, so the ghost's placement is
    // followed by its mapping to that element.
    add(DisplayItem::Kind::transform).transform = local.concatenating(ghost.toAttached);
    const double o = (t.fades ? q : 1) * presentedOpacity(e, frozen);
    if (o < 1) beginLayer(contentBounds(e, frozen).outsetBy(kLayerMargin), o, 0, std::nullopt);
    // Calls the body directly, because transform and opacity have already been applied above;
    // going through paintWith would apply them twice.
    paintBody(e, frozen);
    if (o < 1) pushKind(DisplayItem::Kind::endLayer);
    pushKind(DisplayItem::Kind::popState);
  }

  DisplayList& out_;
  const PresentContext& ctx_;
  const std::vector<Ghost>& ghosts_;
  const AnimationEngine& engine_;
  std::optional<ElementId> caretIn_;  // the field whose insertion point shows now
};

}  // namespace

DisplayList Host::paint() const {
  DisplayList out;
  if (!tree || !tree->root) return out;
  out.reserve(tree->size() * 2);
  // One context for the whole frame, so all elements are sampled at the same instant. It is a
  // named local because the painter keeps a reference to it.
  const PresentContext ctx = presentContext();
  Painter(out, ctx, ghosts, engine, caretShown ? focusedField : std::nullopt).paint(*tree->root);
  return out;
}

}  // namespace platform::ui::detail
