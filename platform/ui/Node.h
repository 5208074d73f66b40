#pragma once

// The immutable nodes behind View handles. Internal to the view layer: the resolver, layout,
// painter and hosting view read them; the system's code only builds them through View.h.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace platform::ui::detail {

// The kinds come in groups, in this order: leaves, containers and structure, layout modifiers,
// drawing modifiers and behaviour modifiers. A new kind goes into its group; the predicates below
// are the one place that relies on the order.
enum class NodeKind : std::uint8_t {
  // Leaves.
  empty,
  shape,
  text,
  symbol,
  image,
  spacer,
  textField,
  platformView,
  // Containers and structure.
  stack,
  scroll,
  grid,
  geometry,
  timeline,
  group,
  conditional,
  component,
  button,
  // Layout modifiers.
  frame,
  fixedSize,
  padding,
  aspectRatio,
  // Drawing modifiers.
  offset,
  scale,
  rotation,
  opacity,
  blur,
  shadow,
  overlay,
  background,
  mask,
  clip,
  // Behaviour modifiers (layout passes through).
  environment,
  contentShape,
  hitTesting,
  tap,
  hover,
  drop,
  drag,
  focus,
  submit,
  exitCommand,
  appear,
  disappear,
  change,
  task,
  timer,
  animation,
  transition,
  identity,
  name,
};

// A leaf has no children.
constexpr bool isLeaf(NodeKind kind) {
  return kind <= NodeKind::platformView;
}
// A modifier (of layout, drawing or behaviour) wraps one content view.
constexpr bool isModifier(NodeKind kind) {
  return kind >= NodeKind::frame;
}
// A drawing or behaviour modifier is laid out at its content's size: layout passes through it.
constexpr bool isLaidOutAsItsContent(NodeKind kind) {
  return kind >= NodeKind::offset;
}

// The virtual destructor lets a node be destroyed through a pointer to this base. Copying is
// deleted because it would slice off the derived data. The base is not abstract, so a kind without
// data can be a plain Node.
struct Node {
  explicit Node(NodeKind k) : kind(k) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  NodeKind kind;
};

// A node with one content child: every modifier.
struct ModifierNode : Node {
  ModifierNode(NodeKind k, View c) : Node(k), content(std::move(c)) {}
  View content;
};

struct ShapeNode final : Node {
  // The painter centres `stroke` on the shape's outline and insets the outline by half the line
  // width for `strokeBorder`, which keeps that line inside the bounds.
  enum class Style { fill, stroke, strokeBorder };
  ShapeNode(Shape s, Style st) : Node(NodeKind::shape), shape(std::move(s)), style(st) {}
  Shape shape;
  Style style;
  std::optional<Paint> paint;  // none: the foreground style
  // Copied into the display item for the two stroked styles; a fill leaves it unused.
  StrokeStyle stroke;
  bool evenOdd = false;
};

struct TextNode final : Node {
  TextNode(std::string t, std::size_t last)
      : Node(NodeKind::text), text(std::move(t)), lastParagraph(last) {}
  std::string text;
  // Where its last paragraph starts, found once (see TextSystem).
  std::size_t lastParagraph;
};

struct SymbolNode final : Node {
  explicit SymbolNode(std::string n) : Node(NodeKind::symbol), name(std::move(n)) {}
  std::string name;
};

struct ImageNode final : Node {
  ImageNode(ImageRef i, ImageOptions o) : Node(NodeKind::image), image(std::move(i)), options(o) {}
  ImageRef image;
  ImageOptions options;
};

struct SpacerNode final : Node {
  explicit SpacerNode(double m) : Node(NodeKind::spacer), minLength(m) {}
  double minLength;
};

// The platform's plain text field: its text sits `kInset` points inside its top and bottom
// edges (so a label padded as much lines up with it), and while it has the focus it shows an
// insertion point `kCaretWidth` points wide at the end of its text, in the text's colour, that
// blinks `kCaretBlink` seconds on and as long off, solid again after every focus and edit.
struct TextFieldNode final : Node {
  static constexpr double kInset = 1;
  static constexpr double kCaretWidth = 1;
  static constexpr double kCaretBlink = 0.5;
  TextFieldNode(Binding<std::string> t, TextFieldOptions o)
      : Node(NodeKind::textField), text(std::move(t)), options(o) {}
  // A binding rather than a string: the painter reads it while painting, so the text shown is the
  // one current at that moment.
  Binding<std::string> text;
  TextFieldOptions options;
};

struct PlatformViewNode final : Node {
  PlatformViewNode(std::function<std::shared_ptr<PlatformView>()> m,
                   std::function<void(PlatformView&)> u)
      : Node(NodeKind::platformView), make(std::move(m)), update(std::move(u)) {}
  // The node holds the recipe, not the view. The view itself hangs on the element, where the
  // painter finds its layer.
  std::function<std::shared_ptr<PlatformView>()> make;
  std::function<void(PlatformView&)> update;
};

struct StackNode final : Node {
  // Separate from the ui::Axis that ScrollNode uses, as a stack can also run in depth.
  enum class Axis { horizontal, vertical, depth };
  StackNode(Axis a, Alignment al, std::optional<double> s, std::vector<View> c)
      : Node(NodeKind::stack), axis(a), alignment(al), spacing(s), children(std::move(c)) {}
  Axis axis;
  Alignment alignment;
  // No value is a different request from a spacing of 0, so test for presence before reading it.
  std::optional<double> spacing;
  std::vector<View> children;
};

struct ScrollNode final : Node {
  ScrollNode(ui::Axis a, View c) : Node(NodeKind::scroll), axis(a), content(std::move(c)) {}
  ui::Axis axis;
  // One child, yet not a ModifierNode: code that handles modifiers through that base does not
  // cover this content.
  View content;
};

struct GridNode final : Node {
  GridNode(std::vector<GridItem> r, double rs, double cs, std::vector<View> i)
      : Node(NodeKind::grid),
        rows(std::move(r)),
        rowSpacing(rs),
        columnSpacing(cs),
        items(std::move(i)) {}
  std::vector<GridItem> rows;
  double rowSpacing;
  double columnSpacing;
  std::vector<View> items;
};

struct GeometryNode final : Node {
  explicit GeometryNode(std::function<View(Size)> b)
      : Node(NodeKind::geometry), build(std::move(b)) {}
  // The content depends on a size, so it can't be built before one is known.
  std::function<View(Size)> build;
};

struct TimelineNode final : Node {
  TimelineNode(double i, std::function<View(WallSeconds)> b)
      : Node(NodeKind::timeline), interval(i), build(std::move(b)) {}
  double interval;
  std::function<View(WallSeconds)> build;
};

struct GroupNode final : Node {
  explicit GroupNode(std::vector<std::pair<ValueKey, View>> i)
      : Node(NodeKind::group), items(std::move(i)) {}
  std::vector<std::pair<ValueKey, View>> items;
};

struct ConditionalNode final : Node {
  ConditionalNode(bool b, View c) : Node(NodeKind::conditional), branch(b), content(std::move(c)) {}
  // Kept beside the content so that the two branches can be told apart even when their views are
  // alike.
  bool branch;
  View content;
};

struct ComponentNode final : Node {
  ComponentNode(std::string n, View::Body b)
      : Node(NodeKind::component), name(std::move(n)), body(std::move(b)) {}
  std::string name;
  View::Body body;
};

struct ButtonNode final : Node {
  ButtonNode(std::function<void()> a, View l)
      : Node(NodeKind::button), action(std::move(a)), label(std::move(l)) {}
  std::function<void()> action;
  View label;
};

struct FrameNode final : ModifierNode {
  FrameNode(View c, FrameLimits s) : ModifierNode(NodeKind::frame, std::move(c)), frameLimits(s) {}
  FrameLimits frameLimits;
};

struct FixedSizeNode final : ModifierNode {
  FixedSizeNode(View c, bool h, bool v)
      : ModifierNode(NodeKind::fixedSize, std::move(c)), horizontal(h), vertical(v) {}
  bool horizontal, vertical;
};

struct PaddingNode final : ModifierNode {
  PaddingNode(View c, EdgeInsets i) : ModifierNode(NodeKind::padding, std::move(c)), insets(i) {}
  EdgeInsets insets;
};

struct AspectRatioNode final : ModifierNode {
  AspectRatioNode(View c, std::optional<double> r, ContentMode m)
      : ModifierNode(NodeKind::aspectRatio, std::move(c)), ratio(r), mode(m) {}
  std::optional<double> ratio;
  ContentMode mode;
};

struct ValueNode final : ModifierNode {
  // offset (x, y), scale (x, y + anchor), rotation (x = radians + anchor), opacity (x),
  // blur (x = radius, flag = opaque), hitTesting (flag).
  ValueNode(NodeKind k, View c, double a, double b = 0, UnitPoint an = {}, bool f = false)
      : ModifierNode(k, std::move(c)), x(a), y(b), anchor(an), flag(f) {}
  // The kind decides how these are read. A blur of radius 4 has x = 4 and leaves y and the anchor
  // at their defaults; the painter then widens its box by 3 · 4 = 12 on each side.
  double x, y;
  UnitPoint anchor;
  bool flag;
};

struct ShadowNode final : ModifierNode {
  ShadowNode(View c, Color col, double r, double dx, double dy)
      : ModifierNode(NodeKind::shadow, std::move(c)), color(col), radius(r), x(dx), y(dy) {}
  // The painter draws no shadow once the opacity of this colour is 0 or less, whatever the radius.
  Color color;
  double radius, x, y;
};

// overlay, background, mask: a second view laid out in the content's bounds.
struct SecondaryNode final : ModifierNode {
  SecondaryNode(NodeKind k, View c, View s, Alignment a)
      : ModifierNode(k, std::move(c)), secondary(std::move(s)), alignment(a) {}
  // The painter expects the content as the element's first child and this view as its second. It
  // draws a background's second child first, and a mask's second child after `beginMask`.
  View secondary;
  Alignment alignment;
};

// clip, contentShape.
struct ShapeModifierNode final : ModifierNode {
  ShapeModifierNode(NodeKind k, View c, Shape s)
      : ModifierNode(k, std::move(c)), shape(std::move(s)) {}
  // For a clip, the painter builds the path from the element's presented bounds, so the clip
  // follows a changing frame.
  Shape shape;
};

struct EnvironmentNode final : ModifierNode {
  explicit EnvironmentNode(View c) : ModifierNode(NodeKind::environment, std::move(c)) {}
  // An unset field means that this modifier says nothing about it, which differs from setting a
  // default or `false`. The constructor takes the content alone, so the fields are filled in
  // before the node is shared.
  std::optional<Font> font;
  std::optional<Paint> foreground;
  std::optional<int> lineLimit;
  std::optional<bool> disabled;
  std::optional<ButtonStyle> buttonStyle;
};

// tap, appear, disappear, submit, exitCommand, and change (with its key).
struct ActionNode final : ModifierNode {
  ActionNode(NodeKind k, View c, std::function<void()> a, ValueKey key = 0)
      : ModifierNode(k, std::move(c)), action(std::move(a)), changeKey(key) {}
  std::function<void()> action;
  // Has a meaning for `change` alone; other kinds keep the default 0.
  ValueKey changeKey;
};

struct HoverNode final : ModifierNode {
  HoverNode(View c, std::function<void(bool)> a)
      : ModifierNode(NodeKind::hover, std::move(c)), action(std::move(a)) {}
  std::function<void(bool)> action;
};

struct DropNode final : ModifierNode {
  DropNode(View c, std::vector<std::string> t, std::optional<Binding<bool>> targeted,
           std::function<bool(const std::vector<ItemProvider>&)> a)
      : ModifierNode(NodeKind::drop, std::move(c)),
        types(std::move(t)),
        isTargeted(std::move(targeted)),
        action(std::move(a)) {}
  std::vector<std::string> types;
  // May be absent, so check it before reading or writing the binding.
  std::optional<Binding<bool>> isTargeted;
  std::function<bool(const std::vector<ItemProvider>&)> action;
};

struct DragNode final : ModifierNode {
  DragNode(View c, std::function<ItemProvider()> m)
      : ModifierNode(NodeKind::drag, std::move(c)), make(std::move(m)) {}
  // A function, so that no provider is created until one is asked for.
  std::function<ItemProvider()> make;
};

struct FocusNode final : ModifierNode {
  FocusNode(View c, Binding<bool> b)
      : ModifierNode(NodeKind::focus, std::move(c)), binding(std::move(b)) {}
  Binding<bool> binding;
};

struct TaskNode final : ModifierNode {
  TaskNode(View c, std::function<Task()> b)
      : ModifierNode(NodeKind::task, std::move(c)), body(std::move(b)) {}
  // Building the node starts nothing: the task comes into being when this function is called.
  std::function<Task()> body;
};

struct TimerNode final : ModifierNode {
  TimerNode(View c, Duration i, RunLoopModes m, std::function<void()> a)
      : ModifierNode(NodeKind::timer, std::move(c)), interval(i), modes(m), action(std::move(a)) {}
  Duration interval;
  RunLoopModes modes;
  std::function<void()> action;
};

struct AnimationNode final : ModifierNode {
  AnimationNode(View c, std::optional<Animation> a, ValueKey k)
      : ModifierNode(NodeKind::animation, std::move(c)), animation(std::move(a)), key(k) {}
  // Absent is a valid state, so a node can carry a key without an animation.
  std::optional<Animation> animation;
  ValueKey key;
};

struct TransitionNode final : ModifierNode {
  TransitionNode(View c, Transition t)
      : ModifierNode(NodeKind::transition, std::move(c)), transition(t) {}
  Transition transition;
};

struct IdentityNode final : ModifierNode {
  IdentityNode(View c, ValueKey k) : ModifierNode(NodeKind::identity, std::move(c)), key(k) {}
  ValueKey key;
};

struct NameNode final : ModifierNode {
  NameNode(View c, std::string n)
      : ModifierNode(NodeKind::name, std::move(c)), name(std::move(n)) {}
  std::string name;
};

}  // namespace platform::ui::detail
