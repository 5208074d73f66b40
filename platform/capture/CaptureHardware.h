#pragma once

#include <map>
#include <memory>
#include <vector>

#include "capture/CaptureDevice.h"
#include "runloop/ReplyDelivery.h"

namespace platform::capture {

// The machine's capture devices and the user's privacy choices for cameras and microphones.
// Tests attach and detach devices and script the user's answers; a program starts with no
// devices and a user who has not decided yet and grants access when asked.
//
// Attaching and detaching post the connected and disconnected notifications. Answers to
// access requests reach the requester as the delivery says (its own thread by default).
//
// Threading: main thread only.
class CaptureHardware {
 public:
  CaptureHardware() = default;
  CaptureHardware(const CaptureHardware&) = delete;
  CaptureHardware& operator=(const CaptureHardware&) = delete;

  // The hardware installed by ScopedCaptureHardware, else the process's own.
  static CaptureHardware& machine();

  std::shared_ptr<CaptureDevice> attach(CaptureDevice::Description description);
  void detach(const std::shared_ptr<CaptureDevice>& device);
  const std::vector<std::shared_ptr<CaptureDevice>>& devices() const { return devices_; }

  void setAuthorizationStatus(MediaType mediaType, AuthorizationStatus status);
  AuthorizationStatus authorizationStatus(MediaType mediaType) const;
  // What the user answers when asked while undecided.
  void setAccessAnswer(MediaType mediaType, bool grants) { answers_[mediaType] = grants; }
  int accessRequestCount(MediaType mediaType) const;
  ReplyDelivery& answerDelivery() { return delivery_; }

 private:
  friend void requestAccess(MediaType, std::function<void(bool)>);
  void request(MediaType mediaType, std::function<void(bool)> completion);

  std::vector<std::shared_ptr<CaptureDevice>> devices_;
  std::map<MediaType, AuthorizationStatus> statuses_;
  std::map<MediaType, bool> answers_;
  std::map<MediaType, int> requests_;
  int nextDevice_ = 1;
  ReplyDelivery delivery_{"platform.capture-privacy"};
};

// Installs fresh hardware as CaptureHardware::machine() for the scope's lifetime.
class ScopedCaptureHardware {
 public:
  ScopedCaptureHardware();
  ~ScopedCaptureHardware();
  ScopedCaptureHardware(const ScopedCaptureHardware&) = delete;
  ScopedCaptureHardware& operator=(const ScopedCaptureHardware&) = delete;
  CaptureHardware& operator*() { return hardware_; }
  CaptureHardware* operator->() { return &hardware_; }

 private:
  CaptureHardware hardware_;
  CaptureHardware* previous_;
};

}  // namespace platform::capture
