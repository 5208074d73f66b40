/*
 * Hosts a platform video layer in the view tree: body() supplies one function that makes the view
 * and one that updates it, and both give the layer the session.
 */
#include "views/WebcamPreviewView.h"

namespace brimlet {

using namespace platform::ui;

WebcamPreviewView::CameraLayerView::CameraLayerView(const platform::Rect& frame)
    : PlatformView(frame) {
  // The backing layer must exist before a sublayer can be added to it.
  setWantsLayer(true);
  layer()->addSublayer(previewLayer);
}

void WebcamPreviewView::CameraLayerView::layout() {
  PlatformView::layout();
  // The sublayer does not follow the view's size by itself.
  previewLayer->setFrame(bounds());
}

View WebcamPreviewView::body() const {
  return PlatformViewHost([this] { return makeView(); },
                          [this](PlatformView& view) { updateView(view); });
}

std::shared_ptr<PlatformView> WebcamPreviewView::makeView() const {
  auto view = std::make_shared<CameraLayerView>(platform::Rect());
  view->previewLayer->setSession(session);
  view->previewLayer->setVideoGravity(platform::LayerGravity::resizeAspectFill);
  // Asked for after the session is set, and may still be null.
  if (auto* connection = view->previewLayer->connection();
      connection && connection->isVideoMirroringSupported()) {
    // Automatic mirroring must be off before mirroring is set by hand.
    connection->setAutomaticallyAdjustsVideoMirroring(false);
    connection->setVideoMirrored(true);
  }
  return view;
}

void WebcamPreviewView::updateView(PlatformView& view) const {
  // The cast relies on makeView() having created the view.
  static_cast<CameraLayerView&>(view).previewLayer->setSession(session);
}

}  // namespace brimlet
