/*
 * Works out what to show from the session on every call, so a new frame, a stop or a detached
 * camera takes effect without any notice to the layer.
 */
#include "capture/VideoPreviewLayer.h"

#include "runloop/Check.h"

namespace platform::capture {

void CaptureConnection::setVideoMirrored(bool mirrored) {
  PLATFORM_CHECK(!automatic_);  // the platform raises while it adjusts the mirroring itself
  mirrored_ = mirrored;
}

std::shared_ptr<CaptureDevice> VideoPreviewLayer::camera() const {
  if (!session_) return nullptr;
  for (const auto& input : session_->inputs()) {
    const auto& device = input->device();
    if (device->mediaType() == MediaType::video && device->isConnected()) return device;
  }
  return nullptr;
}

CaptureConnection* VideoPreviewLayer::connection() {
  // Made on the first call that finds a camera and kept from then on, even if that camera goes.
  if (!connection_ && camera()) connection_.emplace();
  return connection_ ? &*connection_ : nullptr;
}

Layer::Contents VideoPreviewLayer::contents() const {
  if (!session_ || !session_->isRunning()) return {};
  const auto device = camera();
  if (!device) return {};
  // Until connection() has made one, the camera's position decides, just as a fresh connection
  // would have it.
  const bool mirrored = !connection_ || connection_->automaticallyAdjustsVideoMirroring()
                            ? device->position() == DevicePosition::front
                            : connection_->isVideoMirrored();
  return {device->currentFrame(), gravity_, mirrored};
}

}  // namespace platform::capture
