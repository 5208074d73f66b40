#pragma once

#include <memory>
#include <optional>

#include "capture/CaptureDeviceInput.h"
#include "capture/CaptureSession.h"
#include "runloop/NotificationCenter.h"
#include "runloop/SerialQueue.h"
#include "runloop/WeakFactory.h"

namespace brimlet {

class OverlayState;

// The camera behind the camera bubble: finds out whether a camera exists (again whenever one
// is connected), asks for camera access, sets the session up with the first camera (an
// external one before the built-in one) and starts or stops it on its own serial queue. It
// reports through `OverlayState::cameraAvailable` and `OverlayState::isCameraActive`.
// Nothing in the overlay creates one yet.
//
// Starting and stopping are queued in call order on the session queue, so the session ends
// up as the last call asked, whatever it was doing when asked.
//
// The camera counts as active only once the session holds its input: a camera the session
// refuses leaves the preview off, and an input taken out of the session is forgotten.
//
// Threading: main thread only; the session starts and stops on its queue.
class WebcamService {
 public:
  explicit WebcamService(OverlayState& state);
  WebcamService(const WebcamService&) = delete;
  WebcamService& operator=(const WebcamService&) = delete;

  void startPreview();
  void stopPreview();
  // For the preview layer of the camera bubble. Work queued on the session queue keeps it.
  const std::shared_ptr<platform::capture::CaptureSession>& session() const { return session_; }

 private:
  void checkAvailability();
  void setupSession();
  void startSessionIfStopped();

  OverlayState& state_;
  std::shared_ptr<platform::capture::CaptureSession> session_ =
      std::make_shared<platform::capture::CaptureSession>();
  platform::SerialQueue sessionQueue_{"Brimlet.WebcamService.session"};
  // The input the session holds now, if any.
  std::shared_ptr<platform::capture::CaptureDeviceInput> deviceInput_;
  // Stays registered for the service's life; its handler finds no service afterwards.
  std::optional<platform::ObserverToken> deviceObserver_;
  platform::WeakFactory<WebcamService> weakFactory_{this};
};

}  // namespace brimlet
