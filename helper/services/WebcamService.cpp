/*
 * Runs the camera preview session and keeps the overlay state informed of whether a camera exists
 * and the preview is on. A start goes from the availability flag through the access check to the
 * session setup, possibly after waiting for the user's answer; the session itself is started and
 * stopped on a queue, in the order requested. The active flag is written without waiting for that
 * queued work, so it tells what was asked for rather than what the camera has reached.
 */
#include "services/WebcamService.h"

#include <utility>

#include "capture/CaptureDevice.h"
#include "core/OverlayState.h"
#include "runloop/Check.h"
#include "runloop/MainTask.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

using namespace platform::capture;

void checkMainThread() {
  PLATFORM_CHECK(platform::RunLoop::main().isMainThread());
}

}  // namespace

WebcamService::WebcamService(OverlayState& state) : state_(state) {
  checkAvailability();
  deviceObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
      kDeviceWasConnectedNotification, nullptr,
      [weak = weakFactory_.weak()](const platform::Notification&) {
        // Hops to the main thread, as the check writes overlay state and the notification may
        // arrive elsewhere.
        platform::spawnMainTask([weak]() -> platform::Task {
          if (auto* self = weak.get()) self->checkAvailability();
          co_return;
        });
      });
}

void WebcamService::startPreview() {
  checkMainThread();
  if (!state_.cameraAvailable()) return;
  switch (authorizationStatus(MediaType::video)) {
    case AuthorizationStatus::notDetermined:
      requestAccess(MediaType::video, [weak = weakFactory_.weak()](bool granted) {
        platform::spawnMainTask([weak, granted]() -> platform::Task {
          if (!granted) co_return;
          if (auto* self = weak.get()) self->setupSession();
        });
      });
      break;
    case AuthorizationStatus::authorized:
      setupSession();
      break;
    case AuthorizationStatus::denied:
    case AuthorizationStatus::restricted:
      break;
  }
}

void WebcamService::stopPreview() {
  checkMainThread();
  state_.isCameraActive = false;
  // Asked on the queue, behind any start still waiting there, so a stop right after a start
  // cannot leave the camera running.
  sessionQueue_.async([session = session_] {
    if (session->isRunning()) session->stopRunning();
  });
}

void WebcamService::checkAvailability() {
  const auto cameras =
      discoverDevices({DeviceType::builtInWideAngleCamera, DeviceType::externalUnknown},
                      MediaType::video, DevicePosition::unspecified);
  state_.cameraAvailable = !cameras.empty();
}

void WebcamService::setupSession() {
  if (session_->isRunning()) {
    state_.isCameraActive = true;
    // A stop may still be waiting on the queue; this start goes in behind it.
    startSessionIfStopped();
    return;
  }
  // Each exit from here on has to commit, or the session would be left with its configuration
  // open.
  session_->beginConfiguration();
  session_->setSessionPreset(SessionPreset::low);
  // The input from an earlier setup goes first, so the session does not hold two cameras and
  // canAddInput judges the new one alone.
  if (deviceInput_) session_->removeInput(std::exchange(deviceInput_, nullptr));

  const auto cameras =
      discoverDevices({DeviceType::externalUnknown, DeviceType::builtInWideAngleCamera},
                      MediaType::video, DevicePosition::unspecified);
  if (cameras.empty()) {
    session_->commitConfiguration();
    return;
  }
  auto made = CaptureDeviceInput::make(cameras.front());
  if (!made.input) {
    session_->commitConfiguration();
    return;
  }
  // A session that cannot take the camera would run with nothing to show: it stays off.
  if (!session_->canAddInput(made.input)) {
    session_->commitConfiguration();
    return;
  }
  session_->addInput(made.input);
  deviceInput_ = std::move(made.input);
  session_->commitConfiguration();
  state_.isCameraActive = true;
  startSessionIfStopped();
}

void WebcamService::startSessionIfStopped() {
  sessionQueue_.async([session = session_] {
    // Tested when the block runs, not when it is queued: with the session running, a stop followed
    // by a start first stops it, then finds it stopped and starts it again.
    if (!session->isRunning()) session->startRunning();
  });
}

}  // namespace brimlet
