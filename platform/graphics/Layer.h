#pragma once

#include <memory>
#include <vector>

#include "graphics/Geometry.h"
#include "graphics/Image.h"

namespace platform {

// How a layer lays its image into its bounds: stretched to them, fitted inside keeping the
// aspect ratio, or filling them keeping the aspect ratio with the overflow cropped.
enum class LayerGravity { resize, resizeAspect, resizeAspectFill };

// A layer of the platform's layer tree: a frame in its superlayer's coordinates (points,
// origin top left), sublayers drawn above it in order, and what it shows itself: an image laid
// into its bounds by a gravity, maybe mirrored left to right. A plain layer shows nothing of
// its own; kinds of layers that show something say what by overriding `contents()`.
// Main thread only.
class Layer {
 public:
  struct Contents {
    ImageRef image;  // none: nothing of its own
    LayerGravity gravity = LayerGravity::resize;
    bool mirrored = false;
  };

  virtual ~Layer() = default;

  Rect frame() const { return frame_; }
  void setFrame(const Rect& frame) { frame_ = frame; }
  Rect bounds() const { return Rect(0, 0, frame_.size.width, frame_.size.height); }

  void addSublayer(std::shared_ptr<Layer> layer) { sublayers_.push_back(std::move(layer)); }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }

  // What the layer shows now.
  virtual Contents contents() const { return {}; }

 private:
  Rect frame_;
  std::vector<std::shared_ptr<Layer>> sublayers_;
};

}  // namespace platform
