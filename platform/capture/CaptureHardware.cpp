/*
 * Keeps the attached devices and the privacy choices per media type, and serves the free functions
 * from whichever hardware machine() yields. attach and detach change the list first and post
 * afterwards, so observers find it up to date. An access request is counted and settled at once,
 * then its answer goes out through the delivery rather than by a direct call.
 */
#include "capture/CaptureHardware.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "runloop/NotificationCenter.h"

namespace platform::capture {
namespace {
std::atomic<CaptureHardware*> installed{nullptr};

template <class Map, class Value>
Value lookup(const Map& map, MediaType key, Value fallback) {
  // A missing key yields the fallback without adding an entry, which also lets const methods use
  // this.
  const auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}
}  // namespace

CaptureHardware& CaptureHardware::machine() {
  if (auto* hardware = installed.load()) return *hardware;
  static CaptureHardware processHardware;
  return processHardware;
}

std::shared_ptr<CaptureDevice> CaptureHardware::attach(CaptureDevice::Description description) {
  // The counter starts at 1 and does not go back on detach, so an ID is not reused within one
  // hardware: device-1, device-2 and so on.
  auto device =
      std::make_shared<CaptureDevice>("device-" + std::to_string(nextDevice_++), description);
  devices_.push_back(device);
  NotificationCenter::defaultCenter().post(
      Notification{kDeviceWasConnectedNotification, device.get(), device});
  return device;
}

void CaptureHardware::detach(const std::shared_ptr<CaptureDevice>& device) {
  if (std::erase(devices_, device) == 0) return;
  // Cleared before posting, so observers already see the device as disconnected. A device that was
  // not attached returns above and posts nothing.
  device->connected_.store(false);
  NotificationCenter::defaultCenter().post(
      Notification{kDeviceWasDisconnectedNotification, device.get(), device});
}

void CaptureHardware::setAuthorizationStatus(MediaType mediaType, AuthorizationStatus status) {
  statuses_[mediaType] = status;
}

AuthorizationStatus CaptureHardware::authorizationStatus(MediaType mediaType) const {
  return lookup(statuses_, mediaType, AuthorizationStatus::notDetermined);
}

int CaptureHardware::accessRequestCount(MediaType mediaType) const {
  return lookup(requests_, mediaType, 0);
}

void CaptureHardware::request(MediaType mediaType, std::function<void(bool)> completion) {
  ++requests_[mediaType];
  auto status = authorizationStatus(mediaType);
  if (status == AuthorizationStatus::notDetermined) {
    status = lookup(answers_, mediaType, true) ? AuthorizationStatus::authorized
                                               : AuthorizationStatus::denied;
    // Kept, so changing the scripted answer afterwards does not affect later requests. With no
    // answer scripted, access is granted.
    statuses_[mediaType] = status;
  }
  const bool granted = status == AuthorizationStatus::authorized;
  delivery_.send([granted, completion = std::move(completion)] { completion(granted); });
}

std::vector<std::shared_ptr<CaptureDevice>> discoverDevices(
    const std::vector<DeviceType>& deviceTypes, std::optional<MediaType> mediaType,
    DevicePosition position) {
  std::vector<std::shared_ptr<CaptureDevice>> found;
  // Types form the outer loop, so their order wins over attachment order; a type listed twice
  // yields its devices twice.
  for (const auto type : deviceTypes)
    for (const auto& device : CaptureHardware::machine().devices()) {
      if (device->deviceType() != type) continue;
      if (mediaType && device->mediaType() != *mediaType) continue;
      if (position != DevicePosition::unspecified && device->position() != position) continue;
      found.push_back(device);
    }
  return found;
}

AuthorizationStatus authorizationStatus(MediaType mediaType) {
  return CaptureHardware::machine().authorizationStatus(mediaType);
}

void requestAccess(MediaType mediaType, std::function<void(bool)> completion) {
  CaptureHardware::machine().request(mediaType, std::move(completion));
}

// The swap returns the hardware installed before, which the destructor puts back; nested scopes
// must therefore end in reverse order.
ScopedCaptureHardware::ScopedCaptureHardware() : previous_(installed.exchange(&hardware_)) {}

ScopedCaptureHardware::~ScopedCaptureHardware() {
  installed.store(previous_);
}

}  // namespace platform::capture
