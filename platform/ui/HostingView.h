#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/AffineTransform.h"
#include "observation/Published.h"
#include "ui/Bitmap.h"
#include "ui/DisplayList.h"
#include "ui/View.h"

namespace platform::ui {

namespace detail {
class Host;
}

// A snapshot of one view as it is drawn now, for tests and tools.
struct ViewInfo {
  bool exists = false;
  std::string kind;  // "Text", "Capsule", "HStack", a component's type name...
  std::string name;  // the `.named` name or the component's type name
  // The view's box mapped into the hosting view (after every transform), as a bounding box.
  Rect frame;
  // The view's own layout size and the map from its coordinates to the hosting view's.
  Size size;
  AffineTransform transform;
  // Product of the opacities above and at the view (opacity modifiers, fading transitions).
  double opacity = 1;
  // The first drawing inside (through single-child wrappers): where it is drawn now (after every
  // transform, as a bounding box), its accumulated opacity, text, font, symbol and paint.
  std::optional<Rect> drawingFrame;
  double drawingOpacity = 1;
  std::optional<std::string> text;
  std::optional<Font> font;
  std::optional<std::string> symbol;
  std::optional<Paint> paint;
  // A shape's outline in the view's own coordinates, as drawn now (trimmed, animated data).
  std::optional<Path> path;
  // A stroked shape's line width.
  std::optional<double> lineWidth;
};

enum class Key { returnKey, escape, backspace, insertNewline };

// Hosts a view tree: evaluates it from its model, lays it out in its bounds, animates it,
// routes injected input to it and draws it.
//
// - Evaluation: the root is evaluated at once, and again one run-loop turn after the observed
//   model's will-change fires or a view-local state is stored (several stores of one
//   transaction in a turn make one evaluation). Each change animates with the transaction of
//   its own store: the first store of another transaction evaluates the changes made before it
//   at once (their view callbacks run a turn later), so a plain store beside an animated one
//   stays plain.
// - Animation frames run from the main run loop's clock (a repeating timer in the common modes)
//   only while something animates: a still tree schedules nothing and draws nothing.
// - Input is injected in view coordinates (points, origin top left): pointer moves, presses,
//   clicks, scrolls, drags and drops, typed text and keys. Hover and drop targets take their
//   whole box, within clips and scroll views, unless a view on top takes the point; hover is
//   checked again at the last pointer position after every evaluation and animation frame.
// - Drawing goes through a DisplayList; `render` rasterises it with Cairo at the backing scale,
//   only where it changed since the last render.
//
//   VirtualMainLoop main;
//   HostingView host(RootView{state}, {756, 491});
//   host.observe(state);
//   state.setRecording();
//   main.loop().advanceBy(seconds(1));  // springs settled
//   EXPECT_EQ(host.find("WaveformView").frame.size.width, 32.5);
//
// Main thread only; needs the installed main run loop.
class HostingView {
 public:
  HostingView(View root, Size bounds, double backingScale = 2);
  ~HostingView();
  HostingView(const HostingView&) = delete;
  HostingView& operator=(const HostingView&) = delete;

  // Re-evaluates whenever `model` announces a change, for the host's lifetime.
  void observe(ObservableObject& model);
  void setRootView(View root);
  void setBounds(Size bounds);
  Size bounds() const;
  void setBackingScale(double scale);
  double backingScale() const;

  // Evaluates pending changes now instead of on the next turn.
  void updateNow();
  bool needsUpdate() const;
  std::uint64_t evaluationCount() const;
  // Elements of the latest evaluation (every view and modifier counts one).
  std::size_t elementCount() const;
  std::uint64_t frameCount() const;
  bool isAnimating() const;
  // Whether something animates that comes to an end: an animation that does not repeat forever,
  // or a view still leaving.
  bool isSettling() const;
  // Counts what asked for an evaluation (the model, a view's state, input, the root view, the
  // bounds); a timeline's ticks and animation frames do not count.
  std::uint64_t changeCount() const;
  // Called on every animation frame and after every evaluation: the window redraws then.
  void setOnFrame(std::function<void()> onFrame);

  // Inspection (at the current instant of the main loop's clock). Views are found by their
  // `.named` name, a component's type name or a shape's type name, in tree order.
  std::string dump() const;
  ViewInfo find(std::string_view name) const;
  std::vector<ViewInfo> findAll(std::string_view name) const;
  DisplayList displayList() const;
  // The display list rasterised at the backing scale (pixels = points x scale). The host keeps
  // the last bitmap and redraws only the pixels that changed since the last render; a bitmap
  // handed out keeps its pixels. Throws std::invalid_argument when the bounds at the scale are
  // no bitmap (`bitmapSizeFor`: NaN, infinite or too many pixels).
  Bitmap render() const;
  // Device pixels the latest `render` redrew (0 when nothing changed).
  std::uint64_t lastRenderedPixels() const;
  // Whether a view takes input at the point (for the window's click-through).
  bool hitTest(Point p) const;

  // Injected input.
  void pointerMoved(Point p);
  void pointerExited();
  void pointerDown(Point p);
  void pointerUp(Point p);
  void click(Point p);
  void scroll(Point p, double dx, double dy);
  void dragMoved(Point p, const std::vector<ItemProvider>& items);
  void dragExited();
  // Whether a drop target took the items.
  bool drop(Point p, const std::vector<ItemProvider>& items);
  // The provider of the drag source under the point, if any.
  std::optional<ItemProvider> beginDrag(Point p);
  // Typing and editing keys go to the focused text field. Return (submit) and Escape (the exit
  // command) go to the focused field's innermost handler; with no field focused, to the first
  // handler in the tree, as for the key window's first responder.
  void typeText(std::string_view text);
  void pressKey(Key key);

 private:
  std::shared_ptr<detail::Host> host_;
};

}  // namespace platform::ui
