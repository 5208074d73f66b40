/*
 * Forwards the public interface to a shared `Host`, which holds all the state. Changes to the root
 * view or the bounds ask the host for an evaluation, while the queries read what the last
 * evaluation or frame left behind. Rendering goes through the host's kept frame, which decides how
 * much has to be drawn again.
 */
#include "ui/HostingView.h"

#include "ui/Host.h"

namespace platform::ui {

HostingView::HostingView(View root, Size bounds, double backingScale)
    : host_(std::make_shared<detail::Host>(std::move(root), bounds, backingScale)) {
  // Runs once `make_shared` has returned, because `weak_from_this`, which the host uses for its
  // timer callbacks, is empty during the host's own constructor.
  host_->update();
}

HostingView::~HostingView() = default;

void HostingView::observe(ObservableObject& model) {
  // The host stores the subscription, so the callback holds it weakly to avoid owning itself. The
  // animation is read when the model fires, while the storing transaction is still current.
  host_->subscriptions.push_back(
      model.objectWillChange.connect([weak = std::weak_ptr<detail::Host>(host_)] {
        if (auto host = weak.lock()) host->invalidate(currentTransactionAnimation());
      }));
}

void HostingView::setRootView(View root) {
  host_->root = std::move(root);
  host_->invalidate(std::nullopt);
}

void HostingView::setBounds(Size bounds) {
  // An unchanged size neither counts as a change nor causes an evaluation.
  if (bounds == host_->bounds) return;
  host_->bounds = bounds;
  host_->invalidate(std::nullopt);
}

Size HostingView::bounds() const {
  return host_->bounds;
}

void HostingView::setBackingScale(double scale) {
  // Needs no evaluation, as the bounds are in points; the next render sees the new scale and
  // redraws the whole bitmap.
  host_->backingScale = scale;
}

double HostingView::backingScale() const {
  return host_->backingScale;
}

void HostingView::updateNow() {
  if (host_->scheduled) host_->update();
}

bool HostingView::needsUpdate() const {
  return host_->scheduled;
}

std::uint64_t HostingView::evaluationCount() const {
  return host_->evaluations;
}

std::size_t HostingView::elementCount() const {
  return host_->tree ? host_->tree->size() : 0;
}

std::uint64_t HostingView::frameCount() const {
  return host_->frames;
}

bool HostingView::isAnimating() const {
  // Departed views are kept apart from the tree while they leave, so they are checked besides the
  // engine.
  return host_->engine.hasAnimations() || !host_->ghosts.empty();
}

bool HostingView::isSettling() const {
  return host_->engine.hasEndingAnimations() || !host_->ghosts.empty();
}

std::uint64_t HostingView::changeCount() const {
  return host_->changes;
}

void HostingView::setOnFrame(std::function<void()> onFrame) {
  host_->onFrame = std::move(onFrame);
}

std::string HostingView::dump() const {
  return host_->dump();
}

ViewInfo HostingView::find(std::string_view name) const {
  auto found = host_->find(name, false);
  // With no match the result is a default `ViewInfo`, whose `exists` is false.
  return found.empty() ? ViewInfo{} : found.front();
}

std::vector<ViewInfo> HostingView::findAll(std::string_view name) const {
  return host_->find(name, true);
}

DisplayList HostingView::displayList() const {
  return host_->paint();
}

Bitmap HostingView::render() const {
  // A still tree draws what it drew at its last evaluation or frame; platform views change
  // what they show on their own, so a tree that hosts one paints every time.
  std::optional<std::uint64_t> version;
  // An increase in one counter changes the sum: 5 evaluations, 12 frames and 3 insertion point
  // changes give 20, and the next blink gives 21. With no version set, the tree is painted on
  // every call.
  if (!isAnimating() && host_->platformViews.empty())
    version = host_->evaluations + host_->frames + host_->caretChanges;
  return host_->keptFrame.draw(
      version, [this] { return host_->paint(); }, host_->bounds, host_->backingScale);
}

std::uint64_t HostingView::lastRenderedPixels() const {
  return host_->keptFrame.lastRasterizedPixels();
}

bool HostingView::hitTest(Point p) const {
  return !host_->hitChain(p).empty();
}

void HostingView::pointerMoved(Point p) {
  host_->pointerMoved(p);
}

void HostingView::pointerExited() {
  // Moving far outside first sends the leave callbacks and releases the look of a held button. The
  // reset must follow, since `pointerMoved` stores the point; after it `updateHover` does nothing
  // until the pointer returns.
  host_->pointerMoved({-1e9, -1e9});
  host_->pointer.reset();
}

void HostingView::pointerDown(Point p) {
  host_->pointerDown(p);
}

void HostingView::pointerUp(Point p) {
  host_->pointerUp(p);
}

void HostingView::click(Point p) {
  // No move is sent, so a click by itself leaves the hover state as it was.
  host_->pointerDown(p);
  host_->pointerUp(p);
}

void HostingView::scroll(Point p, double dx, double dy) {
  host_->scroll(p, dx, dy);
}

void HostingView::dragMoved(Point p, const std::vector<ItemProvider>& items) {
  host_->dragMoved(p, items);
}

void HostingView::dragExited() {
  host_->dragExited();
}

bool HostingView::drop(Point p, const std::vector<ItemProvider>& items) {
  return host_->drop(p, items);
}

std::optional<ItemProvider> HostingView::beginDrag(Point p) {
  return host_->beginDrag(p);
}

void HostingView::typeText(std::string_view text) {
  host_->typeText(text);
}

void HostingView::pressKey(Key key) {
  host_->pressKey(key);
}

}  // namespace platform::ui
