/*
 * Lays out an element tree in two passes: sizes are asked for from parent to child as proposals
 * and answered back up, then frames are assigned from the root down. The two passes meet in
 * sizeThatFits, which caches computeSize's answers on the element, and place, which asks the
 * children again with the final size as the proposal. Both passes build child proposals with the
 * same helpers, so a child is placed at a size it chose itself. The per-element caches are the
 * state they share, and they keep the repeated questions cheap. An element's frame is set before
 * its children are placed.
 */
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "ui/Symbols.h"

namespace platform::ui::detail {
namespace {

// Used by distribute, stackSize and placeStack when a stack names no spacing; the three must
// agree, or the children would not fill the size the stack reported.
constexpr double kStandardSpacing = 8;
// The length of shapes, platform views and geometry readers on an axis with no proposal, as they
// have no content to take a size from.
constexpr double kDefaultShapeLength = 10;

// Lets modifiers without content measure as zero instead of dereferencing null.
Size childSize(Element* c, ProposedSize p, LayoutContext& ctx) {
  return c ? sizeThatFits(*c, p, ctx) : Size{};
}

// The origin is zero because child frames are relative to their parent.
Rect boundsOf(Size s) {
  return Rect(0, 0, s.width, s.height);
}

// Empty children get no spacing, no share of a stack's length and no grid cell. Sizes computed
// from this list are matched to it by index, so measuring and placing must both go through it.
std::vector<Element*> nonEmptyChildren(const Element& e) {
  std::vector<Element*> kids;
  kids.reserve(e.children.size());
  for (auto* c : e.children)
    if (!isEmptyElement(*c)) kids.push_back(c);
  return kids;
}

// --- stacks -------------------------------------------------------------------------------

double mainOf(Size s, bool horizontal) {
  return horizontal ? s.width : s.height;
}
double crossOf(Size s, bool horizontal) {
  return horizontal ? s.height : s.width;
}
// The inverse of mainOf and crossOf: with these three, the stack code is written once for both
// axes.
ProposedSize along(std::optional<double> main, std::optional<double> cross, bool horizontal) {
  return horizontal ? ProposedSize{main, cross} : ProposedSize{cross, main};
}

// True for a spacer, seen through modifiers that take their content's size.
bool isSpacer(const Element& e) {
  const Element* at = &e;
  while (at->kind != NodeKind::spacer) {
    // Components and conditionals are named here because they sort before the drawing modifiers
    // and so fall outside isLaidOutAsItsContent. Layout modifiers end the walk: a padded or framed
    // spacer is shared out like an ordinary child.
    const bool sizedAsContent = isLaidOutAsItsContent(at->kind) ||
                                at->kind == NodeKind::component ||
                                at->kind == NodeKind::conditional;
    if (!sizedAsContent || !at->content()) return false;
    at = at->content();
  }
  return true;
}

// The sizes of a horizontal or vertical stack's children for a proposal, as on the platform:
// spacers yield to every other child, keeping only their minimum lengths until the others are
// sized; within each group the least flexible child (the smallest range between its size for
// a zero and for an infinite offer) is offered first, an even share of the length still left.
std::vector<Size> distribute(const std::vector<Element*>& kids, const StackNode& stack,
                             ProposedSize p, LayoutContext& ctx) {
  const bool h = stack.axis == StackNode::Axis::horizontal;
  const std::optional<double> main = h ? p.width : p.height;
  const std::optional<double> cross = h ? p.height : p.width;
  std::vector<Size> sizes(kids.size());
  if (kids.empty()) return sizes;
  // Without a main length there is nothing to share out, so each child takes its own ideal length
  // and spacers fall back to their minimum.
  if (!main) {
    for (std::size_t i = 0; i < kids.size(); ++i)
      sizes[i] = sizeThatFits(*kids[i], along(std::nullopt, cross, h), ctx);
    return sizes;
  }
  const double spacing = stack.spacing.value_or(kStandardSpacing);
  // Only the gaps between children count: a length of 100 with three children and a spacing of 8
  // leaves 84. This may be negative; the offers below are held at zero.
  double remaining = *main - spacing * static_cast<double>(kids.size() - 1);
  std::vector<double> least(kids.size()), flexibility(kids.size());
  std::vector<bool> spacer(kids.size());
  double spacersMinimum = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    least[i] = mainOf(sizeThatFits(*kids[i], along(0.0, cross, h), ctx), h);
    const double most = mainOf(sizeThatFits(*kids[i], along(infinity, cross, h), ctx), h);
    // The two probes go through sizeThatFits and so use cache entries of the child. A child of
    // fixed size gets 0 here; one that takes whatever it is offered gets infinity.
    flexibility[i] = most - least[i];
    spacer[i] = isSpacer(*kids[i]);
    if (spacer[i]) spacersMinimum += least[i];
  }
  auto share = [&](bool spacers, double length) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < kids.size(); ++i)
      if (spacer[i] == spacers) order.push_back(i);
    // A stable sort keeps children of equal flexibility in their stack order, so the result does
    // not depend on the sort's internals.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return flexibility[a] < flexibility[b]; });
    std::size_t left = order.size();
    for (std::size_t i : order) {
      // Rigid children go first so that what they leave unused reaches the flexible ones. With 84
      // to share among a fixed 20 and two fillers, the first is offered 28 and takes 20, then the
      // fillers are offered 64 / 2 = 32 and 32 / 1 = 32. The divisor never reaches zero, as it
      // counts the children still to size.
      const double offer = std::max(0.0, length / static_cast<double>(left));
      sizes[i] = sizeThatFits(*kids[i], along(offer, cross, h), ctx);
      // Subtracts what the child took, not what it was offered. A child larger than its offer can
      // push this below zero, and later children are then offered 0.
      length -= mainOf(sizes[i], h);
      --left;
    }
    return length;
  };
  // The spacers' minimum is held back while the others are sized and then added again, so that
  // spacers share it together with whatever the others left.
  const double leftForSpacers = share(false, remaining - spacersMinimum) + spacersMinimum;
  share(true, leftForSpacers);
  return sizes;
}

Size stackSize(Element& e, ProposedSize p, LayoutContext& ctx) {
  const auto& stack = e.as<StackNode>();
  const auto kids = nonEmptyChildren(e);
  // Also keeps kids.size() - 1 below from wrapping around, as the count is unsigned.
  if (kids.empty()) return {};
  if (stack.axis == StackNode::Axis::depth) {
    Size s;
    for (auto* k : kids) {
      const Size c = sizeThatFits(*k, p, ctx);
      s.width = std::max(s.width, c.width);
      s.height = std::max(s.height, c.height);
    }
    return s;
  }
  // The main length is the sum of the children and gaps, even when that exceeds the proposal; the
  // cross length is that of the largest child.
  const bool h = stack.axis == StackNode::Axis::horizontal;
  const auto sizes = distribute(kids, stack, p, ctx);
  double main = stack.spacing.value_or(kStandardSpacing) * static_cast<double>(kids.size() - 1);
  double cross = 0;
  for (const auto& s : sizes) {
    main += mainOf(s, h);
    cross = std::max(cross, crossOf(s, h));
  }
  return h ? Size{main, cross} : Size{cross, main};
}

// Distributes again for the size the stack was finally given, which may differ from the proposal
// it was measured with. Child positions therefore come from this run, not from the one in
// stackSize.
void placeStack(Element& e, Size size, LayoutContext& ctx) {
  const auto& stack = e.as<StackNode>();
  const auto kids = nonEmptyChildren(e);
  const ProposedSize p = ProposedSize::of(size);
  if (stack.axis == StackNode::Axis::depth) {
    for (auto* k : kids) {
      const Size c = sizeThatFits(*k, p, ctx);
      place(*k, Rect(stack.alignment.place(c, boundsOf(size)), c), ctx);
    }
    return;
  }
  const bool h = stack.axis == StackNode::Axis::horizontal;
  const auto sizes = distribute(kids, stack, p, ctx);
  const double spacing = stack.spacing.value_or(kStandardSpacing);
  double at = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const Size c = sizes[i];
    Point origin;
    if (h) {
      // The rectangle is as wide as the child, so only the vertical alignment has an effect and
      // only y is used; x comes from the running position.
      origin = {at, Alignment{HorizontalAlignment::leading, stack.alignment.vertical}
                        .place(c, Rect(0, 0, c.width, size.height))
                        .y};
    } else {
      origin = {Alignment{stack.alignment.horizontal, VerticalAlignment::top}
                    .place(c, Rect(0, 0, size.width, c.height))
                    .x,
                at};
    }
    place(*kids[i], Rect(origin, c), ctx);
    at += mainOf(c, h) + spacing;
  }
  // Empty children still get a frame, at the stack's origin, so the tree has no stale frames.
  for (auto* c : e.children)
    if (isEmptyElement(*c)) place(*c, Rect(), ctx);
}

// --- frames -------------------------------------------------------------------------------

struct AxisBounds {
  // One axis of a frame's limits, so that width and height share the same rules. An exact length
  // overrides the other three.
  std::optional<double> exact, min, ideal, max;
  // An ideal length alone does not make the axis flexible: it matters only when there is no
  // proposal.
  bool flexible() const { return min || max; }
};

AxisBounds widthBounds(const FrameLimits& s) {
  return {s.width, s.minWidth, s.idealWidth, s.maxWidth};
}
AxisBounds heightBounds(const FrameLimits& s) {
  return {s.height, s.minHeight, s.idealHeight, s.maxHeight};
}

// The maximum is applied last and so wins over a larger minimum: 40 with a minimum of 50 and a
// maximum of 30 gives 30.
double clampTo(double v, const AxisBounds& b) {
  if (b.min) v = std::max(v, *b.min);
  if (b.max) v = std::min(v, *b.max);
  return v;
}

// What the frame offers its content on one axis. With limits of 20 and 100, a proposal of 300
// becomes 100. With neither a proposal nor an ideal the result stays empty, and the content picks
// its ideal length.
std::optional<double> proposalForContent(const AxisBounds& b, std::optional<double> p) {
  if (b.exact) return b.exact;
  if (!b.min && !b.max && !b.ideal) return p;
  std::optional<double> q = p ? p : b.ideal;
  if (q) q = clampTo(*q, b);
  return q;
}

// The length the frame itself reports, given what its content chose.
double frameLength(const AxisBounds& b, std::optional<double> p, double content) {
  if (b.exact) return *b.exact;
  if (!b.flexible()) return (!p && b.ideal) ? *b.ideal : content;
  const double base = p ? *p : b.ideal ? *b.ideal : content;
  // With both limits the proposal decides and the content's length is ignored, unless there is
  // neither a proposal nor an ideal.
  if (b.min && b.max) return clampTo(base, b);
  // With only a maximum, the frame grows from its content towards the proposal: content 40 and
  // maximum 100 give 60 for a proposal of 60, and 100 for one of 200.
  if (b.max) return std::min(*b.max, std::max(content, base));
  // With only a minimum, the frame follows its content and does not grow to the proposal.
  return std::max(*b.min, content);
}

// Shared by computeSize and place, so the content is measured and placed under the same rules.
ProposedSize frameContentProposal(const FrameLimits& s, ProposedSize p) {
  return {proposalForContent(widthBounds(s), p.width),
          proposalForContent(heightBounds(s), p.height)};
}

// --- other kinds --------------------------------------------------------------------------

std::optional<double> shrink(std::optional<double> v, double by) {
  // No proposal stays no proposal, which asks for the ideal size; it must not turn into zero.
  if (!v) return v;
  return std::max(0.0, *v - by);
}

Size aspectSize(const AspectRatioNode& node, Element* content, ProposedSize p, LayoutContext& ctx) {
  const Size ideal = childSize(content, {}, ctx);
  // Width over height. Without a given ratio the content's ideal size supplies it, or 1 when that
  // has no height to divide by.
  const double ratio = node.ratio.value_or(ideal.height > 0 ? ideal.width / ideal.height : 1);
  auto finite = [](std::optional<double> v) { return v && std::isfinite(*v); };
  double w, h;
  if (finite(p.width) && finite(p.height)) {
    // Fit picks the axis that keeps the box inside the proposal, fill the other one. For 200 by
    // 100 at ratio 1 the width does not fit, so fit uses the height and gives 100 by 100, while
    // fill uses the width and gives 200 by 200.
    const bool widthLimits = (*p.width / ratio <= *p.height) == (node.mode == ContentMode::fit);
    w = widthLimits ? *p.width : *p.height * ratio;
  } else if (finite(p.width)) {
    w = *p.width;
  } else if (finite(p.height)) {
    w = *p.height * ratio;
  } else {
    w = ideal.width;
  }
  h = ratio > 0 ? w / ratio : 0;
  return {w, h};
}

Size imageSize(const ImageNode& node, ProposedSize p) {
  const Size natural = node.image ? node.image->size() : Size{};
  // A resizable image takes each finite proposed length independently, so its proportions are not
  // kept here; absent or infinite lengths fall back to the natural ones.
  if (!node.options.resizable) return natural;
  auto pick = [](std::optional<double> v, double fallback) {
    return v && std::isfinite(*v) ? *v : fallback;
  };
  return {pick(p.width, natural.width), pick(p.height, natural.height)};
}

Size spacerSize(const Element& e, ProposedSize p) {
  const double minLength = e.as<SpacerNode>().minLength;
  const auto axis = e.env->stackAxis;
  // An infinite offer is passed through, which makes a spacer fully flexible when distribute
  // probes it.
  auto flex = [&](std::optional<double> v) { return std::max(minLength, v.value_or(minLength)); };
  // Zero across the stack's axis, so a spacer never makes the stack thicker. Outside a horizontal
  // or vertical stack it expands both ways.
  if (axis == StackNode::Axis::horizontal) return {flex(p.width), 0};
  if (axis == StackNode::Axis::vertical) return {0, flex(p.height)};
  return {flex(p.width), flex(p.height)};
}

Size textFieldSize(const Element& e, ProposedSize p, LayoutContext& ctx) {
  const auto& field = e.as<TextFieldNode>();
  const Font& font = e.env->font;
  const std::string text = field.text();
  const double lineHeight = ctx.text.lineHeight(font);
  double width = 0;
  if (p.width && std::isfinite(*p.width)) {
    width = *p.width;
  } else {
    width = ctx.text.measure(text, font, std::nullopt, 0).size.width;
  }
  // Empty text still occupies one line, so the field does not collapse while nothing has been
  // typed.
  const int lines = text.empty() ? 1 : ctx.text.measure(text, font, width, 0).lines;
  // std::clamp requires its upper bound not to be below the lower one, so a maximum under the
  // minimum is raised to it. Five lines with limits of 1 and 3 show 3 lines.
  const int shown = std::clamp(lines, field.options.minLines,
                               std::max(field.options.minLines, field.options.maxLines));
  return {width, lineHeight * shown + 2 * TextFieldNode::kInset};
}

// itemSizes runs parallel to nonEmptyChildren; a column is as wide as its widest item.
struct GridShape {
  std::vector<double> columnWidths;
  std::vector<Size> itemSizes;
};

GridShape gridShape(Element& e, LayoutContext& ctx) {
  const auto& grid = e.as<GridNode>();
  const auto kids = nonEmptyChildren(e);
  GridShape g;
  // At least one row, so that the modulo and division below are defined for a grid without row
  // definitions.
  const std::size_t rows = std::max<std::size_t>(1, grid.rows.size());
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const double rowHeight = grid.rows.empty() ? 0 : grid.rows[i % rows].size;
    const Size s = sizeThatFits(*kids[i], {std::nullopt, rowHeight}, ctx);
    g.itemSizes.push_back(s);
    // Items fill a column from top to bottom before the next one starts: with two rows, item 3
    // lands in row 1 of column 1, both counted from 0. The column number rises by at most one per
    // item, so appending a single width is enough.
    const std::size_t column = i / rows;
    if (g.columnWidths.size() <= column) g.columnWidths.push_back(0);
    g.columnWidths[column] = std::max(g.columnWidths[column], s.width);
  }
  return g;
}

Size gridSize(Element& e, LayoutContext& ctx) {
  const auto& grid = e.as<GridNode>();
  const auto g = gridShape(e, ctx);
  // Returning here also keeps the unsigned columnWidths.size() - 1 from wrapping.
  if (g.itemSizes.empty()) return {};
  double w = 0, h = 0;
  for (double c : g.columnWidths) w += c;
  w += grid.columnSpacing * static_cast<double>(g.columnWidths.size() - 1);
  // The height comes from the row definitions alone: rows without items count, and items taller
  // than their row do not enlarge it.
  for (const auto& r : grid.rows) h += r.size;
  if (!grid.rows.empty()) h += grid.rowSpacing * static_cast<double>(grid.rows.size() - 1);
  return {w, h};
}

void placeGrid(Element& e, LayoutContext& ctx) {
  const auto& grid = e.as<GridNode>();
  const auto kids = nonEmptyChildren(e);
  const auto g = gridShape(e, ctx);
  const std::size_t rows = std::max<std::size_t>(1, grid.rows.size());
  double x = 0;
  for (std::size_t column = 0; column < g.columnWidths.size(); ++column) {
    double y = 0;
    for (std::size_t row = 0; row < rows; ++row) {
      const std::size_t i = column * rows + row;
      const double rowHeight = grid.rows.empty() ? 0 : grid.rows[row].size;
      // The last column may have fewer items than rows.
      if (i < kids.size()) {
        const Rect cell(x, y, g.columnWidths[column], rowHeight);
        place(*kids[i], Rect(Alignment::center.place(g.itemSizes[i], cell), g.itemSizes[i]), ctx);
      }
      y += rowHeight + grid.rowSpacing;
    }
    x += g.columnWidths[column] + grid.columnSpacing;
  }
}

Size computeSize(Element& e, ProposedSize p, LayoutContext& ctx) {
  switch (e.kind) {
    case NodeKind::empty:
      return {};
    case NodeKind::shape:
    case NodeKind::platformView:
      // Only a missing length is replaced; an infinite offer is returned as it is, which marks the
      // element as fully flexible in a stack.
      return {p.width.value_or(kDefaultShapeLength), p.height.value_or(kDefaultShapeLength)};
    case NodeKind::text: {
      const auto& node = e.as<TextNode>();
      if (node.text.empty()) return {};
      return ctx.text.measure(node.text, e.env->font, p.width, e.env->lineLimit, node.lastParagraph)
          .size;
    }
    case NodeKind::symbol:
      return symbolSize(e.as<SymbolNode>().name, e.env->font);
    case NodeKind::image:
      return imageSize(e.as<ImageNode>(), p);
    case NodeKind::spacer:
      return spacerSize(e, p);
    case NodeKind::textField:
      return textFieldSize(e, p, ctx);
    case NodeKind::stack:
    case NodeKind::group: {
      // A group lays its children over each other and takes the largest width and height among
      // them.
      if (e.kind == NodeKind::group) {
        Size s;
        for (auto* k : nonEmptyChildren(e)) {
          const Size c = sizeThatFits(*k, p, ctx);
          s = {std::max(s.width, c.width), std::max(s.height, c.height)};
        }
        return s;
      }
      return stackSize(e, p, ctx);
    }
    case NodeKind::scroll: {
      const bool h = e.as<ScrollNode>().axis == Axis::horizontal;
      // No limit along the scroll axis lets the content take its full length there. The view
      // itself takes the offered length if it is finite, and the content's size across the axis.
      const Size c = childSize(
          e.content(),
          h ? ProposedSize{std::nullopt, p.height} : ProposedSize{p.width, std::nullopt}, ctx);
      auto finiteOr = [](std::optional<double> v, double fallback) {
        return v && std::isfinite(*v) ? *v : fallback;
      };
      return h ? Size{finiteOr(p.width, c.width), c.height}
               : Size{c.width, finiteOr(p.height, c.height)};
    }
    case NodeKind::grid:
      return gridSize(e, ctx);
    case NodeKind::geometry:
      // Independent of the content, which is built only in place: building it cannot change the
      // size already reported here.
      return {p.width.value_or(kDefaultShapeLength), p.height.value_or(kDefaultShapeLength)};
    case NodeKind::frame: {
      const auto& frameLimits = e.as<FrameNode>().frameLimits;
      const Size c = childSize(e.content(), frameContentProposal(frameLimits, p), ctx);
      return {frameLength(widthBounds(frameLimits), p.width, c.width),
              frameLength(heightBounds(frameLimits), p.height, c.height)};
    }
    case NodeKind::fixedSize: {
      const auto& fixed = e.as<FixedSizeNode>();
      return childSize(
          e.content(),
          {fixed.horizontal ? std::nullopt : p.width, fixed.vertical ? std::nullopt : p.height},
          ctx);
    }
    case NodeKind::padding: {
      const auto& in = e.as<PaddingNode>().insets;
      const Size c = childSize(
          e.content(),
          {shrink(p.width, in.leading + in.trailing), shrink(p.height, in.top + in.bottom)}, ctx);
      // Negative insets can outweigh the content, so the result is held at zero.
      return {std::max(0.0, c.width + in.leading + in.trailing),
              std::max(0.0, c.height + in.top + in.bottom)};
    }
    case NodeKind::aspectRatio: {
      const Size target = aspectSize(e.as<AspectRatioNode>(), e.content(), p, ctx);
      // The computed box is only an offer: content that ignores proposals keeps its own size, and
      // that is what gets reported.
      return childSize(e.content(), ProposedSize::of(target), ctx);
    }
    default:
      // The remaining kinds take the size of their content. Overlays, backgrounds and masks come
      // here too, so their second view never affects the size.
      return childSize(e.content(), p, ctx);
  }
}

}  // namespace

Size sizeThatFits(Element& e, ProposedSize proposal, LayoutContext& ctx) {
  // The proposal is the whole key: a hit is returned even if the element's inputs have changed, so
  // cached entries must be dropped whenever they do.
  for (std::uint8_t i = 0; i < e.cacheCount; ++i)
    if (e.cache[i].proposal == proposal) return e.cache[i].size;
  const Size s = computeSize(e, proposal, ctx);
  e.cache[e.cacheNext] = {proposal, s};
  // The slots are reused in a ring, the oldest entry first; the count stops at the capacity, so
  // the search reads only filled slots.
  e.cacheNext = static_cast<std::uint8_t>((e.cacheNext + 1) % e.cache.size());
  e.cacheCount = static_cast<std::uint8_t>(std::min<std::size_t>(e.cacheCount + 1, e.cache.size()));
  return s;
}

void place(Element& e, const Rect& frame, LayoutContext& ctx) {
  e.frame = frame;
  const Size size = frame.size;
  const ProposedSize p = ProposedSize::of(size);
  if (isLeaf(e.kind)) return;
  switch (e.kind) {
    case NodeKind::stack:
      placeStack(e, size, ctx);
      return;
    case NodeKind::group:
      // Goes over all children, unlike the measuring pass, so empty ones get a fresh frame too.
      for (auto* k : e.children) {
        const Size c = sizeThatFits(*k, p, ctx);
        place(*k, Rect(Alignment::center.place(c, boundsOf(size)), c), ctx);
      }
      return;
    case NodeKind::scroll: {
      Element* c = e.content();
      if (!c) return;
      const bool h = e.as<ScrollNode>().axis == Axis::horizontal;
      const Size cs = sizeThatFits(
          *c, h ? ProposedSize{std::nullopt, size.height} : ProposedSize{size.width, std::nullopt},
          ctx);
      const double range = std::max(0.0, h ? cs.width - size.width : cs.height - size.height);
      // Clamped on use: for content of 500 in a view of 300 the range is 200, so an offset of 250
      // places the content at -200. Content shorter than the view gives a range of 0 and stays at
      // the start.
      const double offset = std::clamp(ctx.scrollOffset ? ctx.scrollOffset(e.id) : 0.0, 0.0, range);
      place(*c, Rect(h ? -offset : 0, h ? 0 : -offset, cs.width, cs.height), ctx);
      return;
    }
    case NodeKind::grid:
      placeGrid(e, ctx);
      return;
    case NodeKind::geometry:
      // Must come before content() is read, because the content depends on the size that has only
      // now been settled.
      if (ctx.resolver) ctx.resolver->buildGeometryContent(e, size);
      if (Element* c = e.content()) place(*c, Rect({0, 0}, sizeThatFits(*c, p, ctx)), ctx);
      return;
    case NodeKind::frame: {
      Element* c = e.content();
      if (!c) return;
      const auto& frameLimits = e.as<FrameNode>().frameLimits;
      const Size cs = sizeThatFits(*c, frameContentProposal(frameLimits, p), ctx);
      place(*c, Rect(frameLimits.alignment.place(cs, boundsOf(size)), cs), ctx);
      return;
    }
    case NodeKind::fixedSize: {
      Element* c = e.content();
      if (!c) return;
      const auto& fixed = e.as<FixedSizeNode>();
      // Same proposal as in computeSize: a fixed axis is left open, so the content keeps its ideal
      // length there even if the frame is smaller.
      const Size cs = sizeThatFits(
          *c, {fixed.horizontal ? std::nullopt : p.width, fixed.vertical ? std::nullopt : p.height},
          ctx);
      place(*c, Rect(Alignment::center.place(cs, boundsOf(size)), cs), ctx);
      return;
    }
    case NodeKind::padding: {
      Element* c = e.content();
      if (!c) return;
      const auto& in = e.as<PaddingNode>().insets;
      const Size cs = sizeThatFits(
          *c, {shrink(p.width, in.leading + in.trailing), shrink(p.height, in.top + in.bottom)},
          ctx);
      place(*c, Rect(in.leading, in.top, cs.width, cs.height), ctx);
      return;
    }
    case NodeKind::aspectRatio: {
      Element* c = e.content();
      if (!c) return;
      // Worked out again from the final size, which may differ from the proposal used while
      // measuring.
      const Size target = aspectSize(e.as<AspectRatioNode>(), c, p, ctx);
      const Size cs = sizeThatFits(*c, ProposedSize::of(target), ctx);
      place(*c, Rect(Alignment::center.place(cs, boundsOf(size)), cs), ctx);
      return;
    }
    case NodeKind::overlay:
    case NodeKind::background:
    case NodeKind::mask: {
      // Both views are needed. The first fills the bounds; the second is offered the same size but
      // keeps the one it chooses, and the alignment positions it.
      if (e.children.size() < 2) return;
      place(*e.children[0], boundsOf(size), ctx);
      const Size ss = sizeThatFits(*e.children[1], p, ctx);
      place(*e.children[1], Rect(e.as<SecondaryNode>().alignment.place(ss, boundsOf(size)), ss),
            ctx);
      return;
    }
    default:
      // The content gets the whole bounds without being asked again, since this element's size was
      // its content's size.
      if (Element* c = e.content()) place(*c, boundsOf(size), ctx);
      return;
  }
}

void layoutRoot(Element& root, Size bounds, LayoutContext& ctx) {
  const Size s = sizeThatFits(root, ProposedSize::of(bounds), ctx);
  place(root, Rect(Alignment::center.place(s, Rect({0, 0}, bounds)), s), ctx);
}

}  // namespace platform::ui::detail
