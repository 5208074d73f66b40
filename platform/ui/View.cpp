/*
 * Builds the node tree behind `View`: a modifier allocates a node holding a copy of the view it is
 * called on, plus its arguments, and returns a handle to that node. The receiver is left
 * unchanged, so several trees can share it, and the modifier written last is the outermost node.
 * Overloads and shorthands forward to one function that creates the node, and the header's
 * templates reduce their typed values to a `ValueKey` before calling the `...Keyed` functions.
 * Closures are only stored here, apart from a button style's, which `makeBody` runs.
 */
#include "ui/View.h"

#include "ui/TextSystem.h"

#include "ui/Node.h"

namespace platform::ui {

using namespace detail;

namespace {
// Callers pass a pointer to a derived node, which converts to `const Node` here. From then on the
// node can only be read through the handle, so its fields have to be set before this call.
View wrap(std::shared_ptr<const Node> node) {
  return View(std::move(node));
}
// Returns a node that is still mutable, so that the caller can set its one field and then pass it
// to `wrap`. Each environment modifier adds its own node: `.font(f).lineLimit(2)` gives a line
// limit node around a font node.
std::shared_ptr<EnvironmentNode> environment(const View& content) {
  return std::make_shared<EnvironmentNode>(content);
}
}  // namespace

// Hands back the label unchanged, so `isPressed` has no visible effect. The name is written out
// because the private constructor takes one, while the template constructor derives it from the
// style's type.
ButtonStyle ButtonStyle::plain() {
  return ButtonStyle([](const ButtonConfiguration& c) { return c.label; }, "PlainButtonStyle");
}

View ButtonStyle::makeBody(const ButtonConfiguration& c) const {
  return make_(c);
}

// Allocates a real node of kind `empty` instead of leaving the pointer null, because `node()`
// dereferences it without a check.
View::View() : node_(std::make_shared<Node>(NodeKind::empty)) {}

View::View(const Shape& shape)
    : node_(std::make_shared<ShapeNode>(shape, ShapeNode::Style::fill)) {}

// Reached from the header's converting constructor and from `modifier`, which have already erased
// the type of the struct into `body`.
View View::component(const std::string& name, Body body) {
  return wrap(std::make_shared<ComponentNode>(name, std::move(body)));
}

// Sets the exact lengths only and leaves the minimum, ideal and maximum bounds empty. To fix a
// single axis, use the `FrameLimits` overload.
View View::frame(double width, double height, Alignment alignment) const {
  FrameLimits frameLimits;
  frameLimits.width = width;
  frameLimits.height = height;
  frameLimits.alignment = alignment;
  return frame(frameLimits);
}
View View::frame(const FrameLimits& frameLimits) const {
  return wrap(std::make_shared<FrameNode>(*this, frameLimits));
}
View View::fixedSize(bool horizontal, bool vertical) const {
  return wrap(std::make_shared<FixedSizeNode>(*this, horizontal, vertical));
}
View View::padding(double all) const {
  return padding(EdgeInsets(Edges::all(), all));
}
View View::padding(Edges edges, double amount) const {
  return padding(EdgeInsets(edges, amount));
}
View View::padding(EdgeInsets insets) const {
  return wrap(std::make_shared<PaddingNode>(*this, insets));
}
View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
  return wrap(std::make_shared<AspectRatioNode>(*this, ratio, mode));
}

// `ValueNode` serves several modifiers: the kind says how to read its two numbers, its anchor and
// its flag. Here the numbers are x and y.
View View::offset(double x, double y) const {
  return wrap(std::make_shared<ValueNode>(NodeKind::offset, *this, x, y));
}
View View::scaleEffect(double scale, UnitPoint anchor) const {
  return scaleEffect(scale, scale, anchor);
}
View View::scaleEffect(double sx, double sy, UnitPoint anchor) const {
  return wrap(std::make_shared<ValueNode>(NodeKind::scale, *this, sx, sy, anchor));
}
// The 0 fills the unused second number so that the anchor lands in its own position.
View View::rotationEffect(Angle angle, UnitPoint anchor) const {
  return wrap(std::make_shared<ValueNode>(NodeKind::rotation, *this, angle.radians, 0, anchor));
}

View View::opacity(double value) const {
  return wrap(std::make_shared<ValueNode>(NodeKind::opacity, *this, value));
}
// The 0 and the `UnitPoint{}` are fillers that let `opaque` reach the flag.
View View::blur(double radius, bool opaque) const {
  return wrap(std::make_shared<ValueNode>(NodeKind::blur, *this, radius, 0, UnitPoint{}, opaque));
}
View View::shadow(Color color, double radius, double x, double y) const {
  return wrap(std::make_shared<ShadowNode>(*this, color, radius, x, y));
}
// The receiver comes first, as the main view, and `content` second. A transition set inside an
// overlay, background or mask does not apply to the whole: `transitionCarrier` stops its search at
// these three kinds.
View View::overlay(View content, Alignment alignment) const {
  return wrap(
      std::make_shared<SecondaryNode>(NodeKind::overlay, *this, std::move(content), alignment));
}
View View::background(View content, Alignment alignment) const {
  return wrap(
      std::make_shared<SecondaryNode>(NodeKind::background, *this, std::move(content), alignment));
}
View View::mask(View content, Alignment alignment) const {
  return wrap(
      std::make_shared<SecondaryNode>(NodeKind::mask, *this, std::move(content), alignment));
}
View View::clipShape(Shape shape) const {
  return wrap(std::make_shared<ShapeModifierNode>(NodeKind::clip, *this, std::move(shape)));
}
View View::clipped() const {
  return clipShape(Rectangle());
}

View View::font(Font font) const {
  auto n = environment(*this);
  n->font = font;
  return wrap(std::move(n));
}
View View::foregroundStyle(Paint paint) const {
  auto n = environment(*this);
  n->foreground = std::move(paint);
  return wrap(std::move(n));
}
// The number is stored as given. `TextSystem` takes 0 or less to mean no limit.
View View::lineLimit(int lines) const {
  auto n = environment(*this);
  n->lineLimit = lines;
  return wrap(std::move(n));
}
View View::disabled(bool isDisabled) const {
  auto n = environment(*this);
  n->disabled = isDisabled;
  return wrap(std::move(n));
}
View View::buttonStyle(ButtonStyle style) const {
  auto n = environment(*this);
  n->buttonStyle = std::move(style);
  return wrap(std::move(n));
}

View View::contentShape(Shape shape) const {
  return wrap(std::make_shared<ShapeModifierNode>(NodeKind::contentShape, *this, std::move(shape)));
}
// Only the flag matters for this kind; the numbers and the anchor are fillers.
View View::allowsHitTesting(bool enabled) const {
  return wrap(std::make_shared<ValueNode>(NodeKind::hitTesting, *this, 0, 0, UnitPoint{}, enabled));
}
// `ActionNode` also carries submit, exit command, appear, disappear and change; the kind alone
// tells them apart.
View View::onTap(std::function<void()> action) const {
  return wrap(std::make_shared<ActionNode>(NodeKind::tap, *this, std::move(action)));
}
View View::onHover(std::function<void(bool)> action) const {
  return wrap(std::make_shared<HoverNode>(*this, std::move(action)));
}
View View::onDrop(std::vector<std::string> types, std::optional<Binding<bool>> isTargeted,
                  std::function<bool(const std::vector<ItemProvider>&)> action) const {
  return wrap(std::make_shared<DropNode>(*this, std::move(types), std::move(isTargeted),
                                         std::move(action)));
}
View View::onDrag(std::function<ItemProvider()> makeProvider) const {
  return wrap(std::make_shared<DragNode>(*this, std::move(makeProvider)));
}
View View::focused(Binding<bool> isFocused) const {
  return wrap(std::make_shared<FocusNode>(*this, std::move(isFocused)));
}
View View::onSubmit(std::function<void()> action) const {
  return wrap(std::make_shared<ActionNode>(NodeKind::submit, *this, std::move(action)));
}
View View::onExitCommand(std::function<void()> action) const {
  return wrap(std::make_shared<ActionNode>(NodeKind::exitCommand, *this, std::move(action)));
}

View View::onAppear(std::function<void()> action) const {
  return wrap(std::make_shared<ActionNode>(NodeKind::appear, *this, std::move(action)));
}
View View::onDisappear(std::function<void()> action) const {
  return wrap(std::make_shared<ActionNode>(NodeKind::disappear, *this, std::move(action)));
}
// `fire` already holds the value it reports: `onChange(3, f)` arrives as the key of 3 and a
// closure that calls `f(3)`. The action therefore gets the value from the evaluation that built
// this node, not the previous one.
View View::onChangeKeyed(ValueKey key, std::function<void()> fire) const {
  return wrap(std::make_shared<ActionNode>(NodeKind::change, *this, std::move(fire), key));
}
View View::task(std::function<Task()> body) const {
  return wrap(std::make_shared<TaskNode>(*this, std::move(body)));
}
View View::onTimer(Duration interval, RunLoopModes modes, std::function<void()> action) const {
  return wrap(std::make_shared<TimerNode>(*this, interval, modes, std::move(action)));
}

View View::animationKeyed(std::optional<Animation> animation, ValueKey key) const {
  return wrap(std::make_shared<AnimationNode>(*this, std::move(animation), key));
}
// With `.transition(a).transition(b)`, b is the outer node, and `transitionCarrier` searches from
// the outside in, so b is the one used.
View View::transition(Transition transition) const {
  return wrap(std::make_shared<TransitionNode>(*this, transition));
}
// View state and running animations are keyed by identity, so a changed key starts the view
// afresh.
View View::idKeyed(ValueKey key) const {
  return wrap(std::make_shared<IdentityNode>(*this, key));
}
View View::named(std::string name) const {
  return wrap(std::make_shared<NameNode>(*this, std::move(name)));
}

View EmptyView() {
  return View();
}
View Text(std::string text) {
  // Found before `text` is moved into the node, in a statement of its own because the order in
  // which arguments are evaluated is not fixed. For "ab\ncd" it is 3, and for a text of one
  // paragraph 0. Keeping it with the text lets later measurements skip the search through the
  // whole string.
  const std::size_t lastParagraph = TextSystem::lastParagraphStart(text);
  return wrap(std::make_shared<TextNode>(std::move(text), lastParagraph));
}
View Symbol(std::string name) {
  return wrap(std::make_shared<SymbolNode>(std::move(name)));
}
View ImageView(ImageRef image, ImageOptions options) {
  return wrap(std::make_shared<ImageNode>(std::move(image), options));
}
View Spacer(double minLength) {
  return wrap(std::make_shared<SpacerNode>(minLength));
}
View TextField(Binding<std::string> text, TextFieldOptions options) {
  return wrap(std::make_shared<TextFieldNode>(std::move(text), options));
}
View Button(std::function<void()> action, View label) {
  return wrap(std::make_shared<ButtonNode>(std::move(action), std::move(label)));
}
View PlatformViewHost(std::function<std::shared_ptr<PlatformView>()> make,
                      std::function<void(PlatformView&)> update) {
  return wrap(std::make_shared<PlatformViewNode>(std::move(make), std::move(update)));
}

// No spacing is not the same as a spacing of 0: `std::nullopt` asks for the standard 8 points,
// while 0 makes the children touch.
View HStack(std::vector<View> children) {
  return HStack(VerticalAlignment::center, std::nullopt, std::move(children));
}
View HStack(std::optional<double> spacing, std::vector<View> children) {
  return HStack(VerticalAlignment::center, spacing, std::move(children));
}
// The node takes an alignment for both axes, but only the vertical one is the caller's; the
// horizontal `center` is a filler.
View HStack(VerticalAlignment alignment, std::optional<double> spacing,
            std::vector<View> children) {
  return wrap(std::make_shared<StackNode>(StackNode::Axis::horizontal,
                                          Alignment{HorizontalAlignment::center, alignment},
                                          spacing, std::move(children)));
}
View VStack(std::vector<View> children) {
  return VStack(HorizontalAlignment::center, std::nullopt, std::move(children));
}
View VStack(std::optional<double> spacing, std::vector<View> children) {
  return VStack(HorizontalAlignment::center, spacing, std::move(children));
}
// The mirror of `HStack`: the horizontal alignment is the caller's and the vertical one is the
// filler.
View VStack(HorizontalAlignment alignment, std::optional<double> spacing,
            std::vector<View> children) {
  return wrap(std::make_shared<StackNode>(StackNode::Axis::vertical,
                                          Alignment{alignment, VerticalAlignment::center}, spacing,
                                          std::move(children)));
}
View ZStack(std::vector<View> children) {
  return ZStack(Alignment::center, std::move(children));
}
// Children lie on top of each other, so the spacing is an explicit 0 and not the missing value
// that stands for 8 points.
View ZStack(Alignment alignment, std::vector<View> children) {
  return wrap(
      std::make_shared<StackNode>(StackNode::Axis::depth, alignment, 0.0, std::move(children)));
}
View ScrollView(Axis axis, View content) {
  return wrap(std::make_shared<ScrollNode>(axis, std::move(content)));
}
View LazyHGrid(std::vector<GridItem> rows, double rowSpacing, double columnSpacing,
               std::vector<View> items) {
  return wrap(
      std::make_shared<GridNode>(std::move(rows), rowSpacing, columnSpacing, std::move(items)));
}
// The content depends on a size that is not known yet, so the closure is kept in place of a built
// view.
View GeometryReader(std::function<View(Size)> content) {
  return wrap(std::make_shared<GeometryNode>(std::move(content)));
}
View TimelineView(double intervalSeconds, std::function<View(WallSeconds)> content) {
  return wrap(std::make_shared<TimelineNode>(intervalSeconds, std::move(content)));
}
// Both views are already built when this is called, but only the chosen one is kept. The condition
// goes into the node as well, so that the branches stay distinct even when their contents are
// alike. The callable form of `If` avoids building content that is not shown.
View IfElse(bool condition, View whenTrue, View whenFalse) {
  return wrap(std::make_shared<ConditionalNode>(
      condition, condition ? std::move(whenTrue) : std::move(whenFalse)));
}

namespace detail {
// Takes the pairs in list order. Keys may repeat, since `ForEach` passes on whatever its key
// function yields, and an empty list still makes a group node.
View makeGroup(std::vector<std::pair<ValueKey, View>> items) {
  return wrap(std::make_shared<GroupNode>(std::move(items)));
}
}  // namespace detail

}  // namespace platform::ui
