#pragma once

#include <memory>

#include "graphics/Geometry.h"
#include "graphics/Layer.h"

namespace platform::ui {

// A view of the platform's older, imperative view system, hosted in the declarative tree
// with `PlatformViewHost`. The host gives it its size at every layout pass that changes it;
// the view then lays out (`layout()`, for kinds of views that place their layers). A
// layer-backed view draws its layer tree: its own layer fills its bounds.
//
//   class PreviewView : public PlatformView {
//    public:
//     PreviewView() { setWantsLayer(true); layer()->addSublayer(preview_); }
//     void layout() override { PlatformView::layout(); preview_->setFrame(bounds()); }
//   };
//
// Main thread only.
class PlatformView {
 public:
  explicit PlatformView(const Rect& frame = {});
  virtual ~PlatformView() = default;
  PlatformView(const PlatformView&) = delete;
  PlatformView& operator=(const PlatformView&) = delete;

  Rect bounds() const { return Rect(0, 0, size_.width, size_.height); }
  // Lays the view out again when the size differs.
  void setFrameSize(Size size);

  // A layer-backed view has a layer as large as its bounds.
  void setWantsLayer(bool wants);
  const std::shared_ptr<Layer>& layer() const { return layer_; }

  virtual void layout() {}

 private:
  Size size_;
  std::shared_ptr<Layer> layer_;
};

}  // namespace platform::ui
