#pragma once

#include <memory>
#include <optional>

#include "capture/CaptureSession.h"
#include "graphics/Layer.h"

namespace platform::capture {

// The link from a preview layer to its session's video input, with its mirroring. By default
// the mirroring follows the camera (a front-facing one is mirrored); with that automatic
// adjustment off, the video is mirrored as set. Main thread only.
class CaptureConnection {
 public:
  bool isVideoMirroringSupported() const { return true; }
  bool automaticallyAdjustsVideoMirroring() const { return automatic_; }
  void setAutomaticallyAdjustsVideoMirroring(bool automatic) { automatic_ = automatic; }
  bool isVideoMirrored() const { return mirrored_; }
  // Only while the automatic adjustment is off, as the platform requires.
  void setVideoMirrored(bool mirrored);

 private:
  bool automatic_ = true;
  bool mirrored_ = false;
};

// A layer that shows the video of a capture session: while the session runs, the current
// frame of its first connected camera, laid in by the video gravity and mirrored as the
// connection says; nothing while the session is stopped or has no camera. The connection
// exists once the session has a camera input and keeps its settings for the layer's life.
// Main thread only.
class VideoPreviewLayer final : public Layer {
 public:
  void setSession(std::shared_ptr<CaptureSession> session) { session_ = std::move(session); }
  void setVideoGravity(LayerGravity gravity) { gravity_ = gravity; }

  // None until the session has a camera input.
  CaptureConnection* connection();

  Contents contents() const override;

 private:
  std::shared_ptr<CaptureDevice> camera() const;

  std::shared_ptr<CaptureSession> session_;
  LayerGravity gravity_ = LayerGravity::resizeAspect;
  std::optional<CaptureConnection> connection_;
};

}  // namespace platform::capture
