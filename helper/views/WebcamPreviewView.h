#pragma once

#include <memory>

#include "capture/CaptureSession.h"
#include "capture/VideoPreviewLayer.h"
#include "ui/PlatformView.h"
#include "ui/View.h"

namespace brimlet {

// The camera session's live video as a view: a platform view holding a video preview layer
// that fills it, cropping the video to keep its aspect ratio, mirrored like a mirror.
// Main thread only.
struct WebcamPreviewView {
  std::shared_ptr<platform::capture::CaptureSession> session;

  // A layer-backed platform view whose preview layer always covers its bounds.
  class CameraLayerView final : public platform::ui::PlatformView {
   public:
    explicit CameraLayerView(const platform::Rect& frame);
    void layout() override;

    const std::shared_ptr<platform::capture::VideoPreviewLayer> previewLayer =
        std::make_shared<platform::capture::VideoPreviewLayer>();
  };

  platform::ui::View body() const;

 private:
  std::shared_ptr<platform::ui::PlatformView> makeView() const;
  void updateView(platform::ui::PlatformView& view) const;
};

}  // namespace brimlet
