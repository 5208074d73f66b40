/*
 * Makes session inputs, turning a disconnected or busy device into a null input with a message; a
 * device that is both is reported as disconnected.
 */
#include "capture/CaptureDeviceInput.h"

namespace platform::capture {

CaptureDeviceInput::Made CaptureDeviceInput::make(std::shared_ptr<CaptureDevice> device) {
  if (!device->isConnected())
    return {nullptr, "The device \"" + device->localizedName() + "\" is not connected."};
  if (device->isBusy())
    return {nullptr, "Cannot use " + device->localizedName() + ": it is in use."};
  return {std::make_shared<CaptureDeviceInput>(std::move(device)), {}};
}

}  // namespace platform::capture
