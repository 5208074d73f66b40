/*
 * Keeps a hosted view's layer as large as its bounds; a size change reaches the layer before
 * `layout()` runs, so overrides see it.
 */
#include "ui/PlatformView.h"

namespace platform::ui {

PlatformView::PlatformView(const Rect& frame) : size_(frame.size) {}

void PlatformView::setFrameSize(Size size) {
  if (size == size_) return;
  size_ = size;
  if (layer_) layer_->setFrame(bounds());
  layout();
}

void PlatformView::setWantsLayer(bool wants) {
  if (!wants) {
    layer_.reset();
    return;
  }
  if (layer_) return;
  layer_ = std::make_shared<Layer>();
  layer_->setFrame(bounds());
}

}  // namespace platform::ui
