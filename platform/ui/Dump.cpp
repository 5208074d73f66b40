/*
 * Turns the live element tree into text and into records that can be queried. Host::dump walks the
 * tree from the root and writes one indented line per element, while Host::find scans the elements
 * for a name and fills a ViewInfo for each match. Both measure through toHost, which composes
 * local transforms up to the root, and both ask the presented* functions for frames, paints and
 * opacities, so running animations show at their current values. The helpers above them only
 * format values, label elements or look for the drawing inside a wrapper.
 */
#include <cstdio>
#include <sstream>

#include "ui/Host.h"

namespace platform::ui::detail {
namespace {

std::string num(double v) {
  char buf[32];
  // Six significant digits hide rounding noise. Magnitudes below 5e-7 print as 0, which also keeps
  // "-0" and values such as 1e-17 out of the text.
  std::snprintf(buf, sizeof buf, "%.6g", std::abs(v) < 5e-7 ? 0.0 : v);
  return buf;
}

// Origin first, then size: x, y, width, height, not two corners.
std::string rect(const Rect& r) {
  return std::string("(") + num(r.origin.x) + ", " + num(r.origin.y) + ", " + num(r.size.width) +
         ", " + num(r.size.height) + ")";
}

std::string describeAnimation(const Animation& a) {
  std::string s;
  switch (a.curve) {
    case Animation::Curve::spring:
      // A spring is described by response and damping fraction, the other curves by duration. A
      // delayed endless spring reads "spring(0.5, 0.8) delay 0.2 repeatForever".
      s = std::string("spring(") + num(a.response) + ", " + num(a.dampingFraction) + ")";
      break;
    case Animation::Curve::easeInOut:
      s = std::string("easeInOut(") + num(a.duration) + ")";
      break;
    case Animation::Curve::easeIn:
      s = std::string("easeIn(") + num(a.duration) + ")";
      break;
    case Animation::Curve::easeOut:
      s = std::string("easeOut(") + num(a.duration) + ")";
      break;
    case Animation::Curve::linear:
      s = std::string("linear(") + num(a.duration) + ")";
      break;
  }
  if (a.delay > 0) s += std::string(" delay ") + num(a.delay);
  // Auto-reverse is mentioned only together with repeating; without repeatsForever the flag leaves
  // no trace in the text.
  if (a.repeatsForever) s += a.autoreverses ? " repeatForever autoreverses" : " repeatForever";
  return s;
}

const char* alignmentName(const Alignment& a) {
  static const char* const names[3][3] = {{"topLeading", "top", "topTrailing"},
                                          {"leading", "center", "trailing"},
                                          {"bottomLeading", "bottom", "bottomTrailing"}};
  // Vertical picks the row and horizontal the column, so the table depends on both enums numbering
  // their cases 0 to 2 in this order.
  return names[static_cast<int>(a.vertical)][static_cast<int>(a.horizontal)];
}

// Views get a plain label and modifiers one that starts with a dot, which tells them apart in the
// dump. A few labels carry parameters, and components and name nodes show their own name. find
// returns the same label as a ViewInfo's kind.
std::string kindLabel(const Element& e) {
  switch (e.kind) {
    case NodeKind::empty:
      return "Empty";
    case NodeKind::shape: {
      const auto& n = e.as<ShapeNode>();
      const char* style = n.style == ShapeNode::Style::fill     ? "fill"
                          : n.style == ShapeNode::Style::stroke ? "stroke"
                                                                : "strokeBorder";
      return n.shape.name() + " " + style;
    }
    case NodeKind::text:
      return "Text";
    case NodeKind::symbol:
      return "Symbol";
    case NodeKind::image:
      return "Image";
    case NodeKind::spacer:
      return "Spacer";
    case NodeKind::textField:
      return "TextField";
    case NodeKind::platformView:
      return "PlatformView";
    case NodeKind::stack: {
      const auto& n = e.as<StackNode>();
      // Depth stacks return before the spacing is read, so only the horizontal and vertical ones
      // print it.
      if (n.axis == StackNode::Axis::depth)
        return std::string("ZStack(") + alignmentName(n.alignment) + ")";
      // Spacing is optional; an unset one reads "standard", which keeps it distinct from an
      // explicit 0.
      const std::string spacing = n.spacing ? num(*n.spacing) : "standard";
      return std::string(n.axis == StackNode::Axis::horizontal ? "HStack" : "VStack") +
             std::string("(spacing ") + spacing + ")";
    }
    case NodeKind::scroll:
      return "ScrollView";
    case NodeKind::grid:
      return "LazyHGrid";
    case NodeKind::geometry:
      return "GeometryReader";
    case NodeKind::timeline:
      return "TimelineView";
    case NodeKind::group:
      return "ForEach";
    case NodeKind::conditional:
      return e.as<ConditionalNode>().branch ? "If(true)" : "If(false)";
    case NodeKind::component:
      return e.as<ComponentNode>().name;
    case NodeKind::button:
      return e.isPressed ? "Button(pressed)" : "Button";
    case NodeKind::frame:
      return std::string(".frame(") + alignmentName(e.as<FrameNode>().frameLimits.alignment) + ")";
    case NodeKind::fixedSize:
      return ".fixedSize";
    case NodeKind::padding: {
      const auto& in = e.as<PaddingNode>().insets;
      return std::string(".padding(") + num(in.top) + ", " + num(in.leading) + ", " +
             num(in.bottom) + ", " + num(in.trailing) + ")";
    }
    case NodeKind::aspectRatio:
      return ".aspectRatio";
    case NodeKind::offset:
      return ".offset";
    case NodeKind::scale:
      return ".scaleEffect";
    case NodeKind::rotation:
      return ".rotationEffect";
    case NodeKind::opacity:
      return ".opacity";
    case NodeKind::blur:
      return ".blur";
    case NodeKind::shadow:
      return ".shadow";
    case NodeKind::overlay:
      return ".overlay";
    case NodeKind::background:
      return ".background";
    case NodeKind::mask:
      return ".mask";
    case NodeKind::clip:
      return std::string(".clipShape(") + e.as<ShapeModifierNode>().shape.name() + ")";
    case NodeKind::environment:
      return ".environment";
    case NodeKind::contentShape:
      return std::string(".contentShape(") + e.as<ShapeModifierNode>().shape.name() + ")";
    case NodeKind::hitTesting:
      return e.as<ValueNode>().flag ? ".allowsHitTesting(true)" : ".allowsHitTesting(false)";
    case NodeKind::tap:
      return ".onTap";
    case NodeKind::hover:
      return ".onHover";
    case NodeKind::drop:
      return ".onDrop";
    case NodeKind::drag:
      return ".onDrag";
    case NodeKind::focus:
      return ".focused";
    case NodeKind::submit:
      return ".onSubmit";
    case NodeKind::exitCommand:
      return ".onExitCommand";
    case NodeKind::appear:
      return ".onAppear";
    case NodeKind::disappear:
      return ".onDisappear";
    case NodeKind::change:
      return ".onChange";
    case NodeKind::task:
      return ".task";
    case NodeKind::timer:
      return ".onTimer";
    case NodeKind::animation: {
      const auto& a = e.as<AnimationNode>().animation;
      // The animation here is optional too, and "none" marks a modifier that holds no animation.
      return std::string(".animation(") + (a ? describeAnimation(*a) : std::string("none")) + ")";
    }
    case NodeKind::transition:
      return ".transition";
    case NodeKind::identity:
      return ".id";
    case NodeKind::name:
      return std::string("\"") + e.as<NameNode>().name + "\"";
  }
  // Reached only by a kind without a case above, so a newly added NodeKind shows as "?" until it
  // gets its label.
  return "?";
}

// The first drawing inside `e`, through wrappers with one content child.
const Element* firstDrawing(const Element& e) {
  // The search starts at the element itself, so a drawing is its own answer.
  const Element* at = &e;
  while (at) {
    switch (at->kind) {
      case NodeKind::shape:
      case NodeKind::text:
      case NodeKind::symbol:
      case NodeKind::image:
      case NodeKind::textField:
      case NodeKind::platformView:
        return at;
      default:
        break;
    }
    // A single child is followed whatever the parent's kind, even a stack. Overlay, background and
    // mask may have more children, and there the first is taken as the content. Any other element
    // with several children, or with none, ends the search with null.
    if (at->children.size() == 1 ||
        ((at->kind == NodeKind::overlay || at->kind == NodeKind::background ||
          at->kind == NodeKind::mask) &&
         !at->children.empty())) {
      at = at->children[0];
    } else {
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

AffineTransform Host::toHost(const Element& e) const {
  const PresentContext ctx = presentContext();
  AffineTransform m;
  // Starts with the element's own transform and appends each ancestor's in turn, so the order of
  // the walk matters. Since the element's own transform is included, callers pass a rectangle at
  // (0, 0) with the element's size rather than its frame's origin.
  for (const Element* a = &e; a; a = a->parent) m = m.concatenating(localTransform(*a, ctx));
  return m;
}

std::string Host::dump() const {
  std::ostringstream out;
  if (!tree || !tree->root) return "";
  const PresentContext ctx = presentContext();
  // A lambda cannot name itself, so it receives itself as `self` in order to recurse into the
  // children.
  auto line = [&](const Element& e, int depth, auto&& self) -> void {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << kindLabel(e);
    const Rect f = presentedFrame(e, ctx);
    // The bounding box in host coordinates: a rotated element prints the upright rectangle around
    // it, not its own width and height.
    out << " " << rect(toHost(e).applyToBounds(Rect(0, 0, f.size.width, f.size.height)));
    // Two switches run one after the other because text, symbol and text field take part in both:
    // the first writes content and font, the second the paint.
    switch (e.kind) {
      case NodeKind::text:
        out << " \"" << e.as<TextNode>().text << "\" " << describe(e.env->font);
        break;
      case NodeKind::symbol:
        out << " \"" << e.as<SymbolNode>().name << "\" " << describe(e.env->font);
        break;
      case NodeKind::textField:
        out << " \"" << e.as<TextFieldNode>().text() << "\" " << describe(e.env->font);
        break;
      default:
        break;
    }
    switch (e.kind) {
      case NodeKind::shape:
        out << " " << describe(presentedPaint(e, ctx));
        // A filled shape has no line, so the width is written for the two stroking styles only.
        if (e.as<ShapeNode>().style != ShapeNode::Style::fill)
          out << " line " << num(e.as<ShapeNode>().stroke.lineWidth);
        break;
      case NodeKind::text:
      case NodeKind::symbol:
      case NodeKind::textField:
        out << " " << describe(presentedPaint(e, ctx));
        break;
      case NodeKind::opacity:
      case NodeKind::transition:
        out << " opacity " << num(presentedOpacity(e, ctx));
        break;
      case NodeKind::scale: {
        const auto& n = e.as<ValueNode>();
        // Mid-animation this is the value in flight rather than the node's x and y, which are
        // passed as the target.
        const Values v = presentedValue(e, Channel::scale, Values::of({n.x, n.y}), ctx);
        out << " " << num(v[0]) << " x " << num(v[1]);
        break;
      }
      case NodeKind::rotation: {
        const Values v =
            presentedValue(e, Channel::rotation, Values::of({e.as<ValueNode>().x}), ctx);
        // The channel holds radians and only the text is in degrees: a quarter turn, about 1.5708,
        // prints as "90 deg".
        out << " " << num(Angle::fromRadians(v[0]).degrees()) << " deg";
        break;
      }
      case NodeKind::offset: {
        const auto& n = e.as<ValueNode>();
        const Values v = presentedValue(e, Channel::offset, Values::of({n.x, n.y}), ctx);
        out << " " << num(v[0]) << ", " << num(v[1]);
        break;
      }
      case NodeKind::blur:
        out << " radius " << num(e.as<ValueNode>().x);
        break;
      case NodeKind::shadow: {
        const auto& n = e.as<ShadowNode>();
        out << " " << describe(n.color) << " radius " << num(n.radius) << " offset " << num(n.x)
            << ", " << num(n.y);
        break;
      }
      default:
        break;
    }
    // Covers the channels up to componentData, the last enumerator; one added after it would be
    // left out. Each running animation appends a mark, so a fading element may read ".opacity (0,
    // 0, 100, 50) opacity 0.5 ~opacity linear(1)".
    for (int c = 0; c <= static_cast<int>(Channel::componentData); ++c) {
      if (auto a = engine.animationOf(e.id, static_cast<Channel>(c)))
        out << " ~" << channelName(static_cast<Channel>(c)) << " " << describeAnimation(*a);
    }
    out << "\n";
    // Children follow their parent, two spaces deeper, in the order the element holds them.
    for (const Element* child : e.children) self(*child, depth + 1, self);
  };
  line(*tree->root, 0, line);
  return out.str();
}

std::vector<ViewInfo> Host::find(std::string_view name, bool all) const {
  std::vector<ViewInfo> found;
  if (!tree) return found;
  const PresentContext ctx = presentContext();
  for (const auto& e : tree->elements()) {
    // The name may come from a name node, a component or a shape, so one view can match more than
    // once, for example through a name node and through the shape inside it.
    const bool matches = (e.kind == NodeKind::name && e.as<NameNode>().name == name) ||
                         (e.kind == NodeKind::component && e.as<ComponentNode>().name == name) ||
                         (e.kind == NodeKind::shape && e.as<ShapeNode>().shape.name() == name);
    // An element counts only when the index maps its id to this very object; one whose id is
    // absent or leads to another object is skipped. The contains test comes first because at
    // throws for a missing id.
    if (!matches || !index.contains(e.id) || index.at(e.id) != &e) continue;
    ViewInfo info;
    info.exists = true;
    info.kind = kindLabel(e);
    info.name = std::string(name);
    const Rect f = presentedFrame(e, ctx);
    info.size = f.size;
    info.transform = toHost(e);
    // The transform is kept beside its bounding box, since the box alone no longer tells a
    // rotation or the element's own size.
    info.frame = info.transform.applyToBounds(Rect(0, 0, f.size.width, f.size.height));
    // Opacities multiply along the way to the root: an element at 0.5 inside another at 0.5
    // contributes 0.25.
    for (const Element* a = &e; a; a = a->parent) info.opacity *= presentedOpacity(*a, ctx);
    // When the match is itself a drawing, `d` is the same element and both frames agree. When no
    // single drawing can be reached, the fields filled below keep their defaults.
    if (const Element* d = firstDrawing(e)) {
      const Rect df = presentedFrame(*d, ctx);
      info.drawingFrame = toHost(*d).applyToBounds(Rect(0, 0, df.size.width, df.size.height));
      // The walk starts at the drawing, so it also takes in the wrappers between it and the
      // matched element, which info.opacity leaves out.
      for (const Element* a = d; a; a = a->parent) info.drawingOpacity *= presentedOpacity(*a, ctx);
      switch (d->kind) {
        case NodeKind::text:
          info.text = d->as<TextNode>().text;
          break;
        case NodeKind::textField:
          info.text = d->as<TextFieldNode>().text();
          break;
        case NodeKind::symbol:
          info.symbol = d->as<SymbolNode>().name;
          break;
        default:
          break;
      }
      // Images are left without paint and font; the other kinds that firstDrawing returns get
      // both.
      if (d->kind != NodeKind::image) {
        info.paint = presentedPaint(*d, ctx);
        info.font = d->env->font;
      }
      if (d->kind == NodeKind::shape) {
        // The shape as drawn now, with its animated data and trim.
        Shape shape = d->as<ShapeNode>().shape;
        // The shape's own data is replaced only while this channel animates; otherwise the copy of
        // the node's shape is used as it is.
        if (engine.isAnimating(d->id, Channel::shapeData)) {
          if (auto target = targetOf(*d, Channel::shapeData)) {
            const Values v = presentedValue(*d, Channel::shapeData, *target, ctx);
            // The array has eight slots, so only the first n, the ones in use, are handed on.
            shape = shape.withAnimatableData(AnimatableData(v.v.begin(), v.v.begin() + v.n));
          }
        }
        // Laid out at the origin in the drawing's own coordinates, unlike drawingFrame, which is
        // in host coordinates.
        info.path = shape.path(Rect(0, 0, df.size.width, df.size.height))
                        .trimmed(shape.trimFrom(), shape.trimTo());
        if (const auto& node = d->as<ShapeNode>(); node.style != ShapeNode::Style::fill)
          info.lineWidth = node.stroke.lineWidth;
      }
    }
    found.push_back(std::move(info));
    // Without `all`, the first match in the order of tree->elements() is the only result.
    if (!all) break;
  }
  return found;
}

}  // namespace platform::ui::detail
