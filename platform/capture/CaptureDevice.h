#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "graphics/Image.h"

namespace platform::capture {

enum class MediaType { video, audio };
enum class DeviceType { builtInWideAngleCamera, externalUnknown, builtInMicrophone };
enum class DevicePosition { unspecified, back, front };
enum class AuthorizationStatus { notDetermined, restricted, denied, authorized };
enum class SessionPreset { high, medium, low };

// Posted on the default notification centre with the device as sender.
inline constexpr const char* kDeviceWasConnectedNotification =
    "AVCaptureDeviceWasConnectedNotification";
inline constexpr const char* kDeviceWasDisconnectedNotification =
    "AVCaptureDeviceWasDisconnectedNotification";

// A capture device attached to the machine, made by CaptureHardware. Its identity and kind
// never change; it stays connected until detached. A camera shows what tests give it as its
// current frame (none until then). Any thread.
class CaptureDevice {
 public:
  struct Description {
    std::string localizedName;
    DeviceType deviceType = DeviceType::builtInWideAngleCamera;
    DevicePosition position = DevicePosition::unspecified;
    // The device cannot be opened (another process holds it, say): making an input fails.
    bool busy = false;
    // The session presets the device can deliver; a session at another preset refuses it.
    std::vector<SessionPreset> presets{SessionPreset::high, SessionPreset::medium,
                                       SessionPreset::low};
  };

  CaptureDevice(std::string uniqueID, Description description)
      : uniqueID_(std::move(uniqueID)), description_(std::move(description)) {}

  const std::string& uniqueID() const { return uniqueID_; }
  const std::string& localizedName() const { return description_.localizedName; }
  DeviceType deviceType() const { return description_.deviceType; }
  DevicePosition position() const { return description_.position; }
  MediaType mediaType() const {
    return description_.deviceType == DeviceType::builtInMicrophone ? MediaType::audio
                                                                    : MediaType::video;
  }
  bool isBusy() const { return description_.busy; }
  bool supportsPreset(SessionPreset preset) const {
    for (const auto p : description_.presets)
      if (p == preset) return true;
    return false;
  }
  bool isConnected() const { return connected_.load(); }

  ImageRef currentFrame() const {
    std::lock_guard lock(frameMutex_);
    return frame_;
  }
  void setCurrentFrame(ImageRef frame) {
    std::lock_guard lock(frameMutex_);
    frame_ = std::move(frame);
  }

 private:
  friend class CaptureHardware;
  std::string uniqueID_;
  Description description_;
  std::atomic<bool> connected_{true};
  mutable std::mutex frameMutex_;
  ImageRef frame_;
};

// The connected devices of the given types, with the media type (none: any) at the position
// (unspecified: any), ordered as `deviceTypes` lists their types, then by attachment.
// Main thread only.
std::vector<std::shared_ptr<CaptureDevice>> discoverDevices(
    const std::vector<DeviceType>& deviceTypes, std::optional<MediaType> mediaType,
    DevicePosition position);

// The user's privacy choice for capturing `mediaType`. Main thread only.
AuthorizationStatus authorizationStatus(MediaType mediaType);
// Asks the user while the choice is not determined; otherwise answers with the choice made.
// The completion runs once, on any thread. Main thread only.
void requestAccess(MediaType mediaType, std::function<void(bool granted)> completion);

}  // namespace platform::capture
