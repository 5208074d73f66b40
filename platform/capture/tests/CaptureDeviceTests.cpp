#include "capture/CaptureDevice.h"

#include <gtest/gtest.h>

#include <vector>

#include "capture/CaptureDeviceInput.h"
#include "capture/CaptureHardware.h"
#include "runloop/NotificationCenter.h"
#include "runloop/RunLoop.h"

namespace platform::capture {
namespace {

using Devices = std::vector<std::shared_ptr<CaptureDevice>>;

class CaptureDeviceTest : public testing::Test {
 protected:
  VirtualMainLoop main;
  ScopedCaptureHardware hardware;
};

TEST_F(CaptureDeviceTest, discoveryOrdersConnectedDevicesAsTheRequestedTypesAreListed) {
  auto builtIn = hardware->attach(
      {"Built-in Camera", DeviceType::builtInWideAngleCamera, DevicePosition::front});
  auto microphone = hardware->attach({"Built-in Microphone", DeviceType::builtInMicrophone});
  auto external = hardware->attach({"USB Camera", DeviceType::externalUnknown});
  const std::vector cameras{DeviceType::externalUnknown, DeviceType::builtInWideAngleCamera};

  EXPECT_EQ(discoverDevices(cameras, MediaType::video, DevicePosition::unspecified),
            (Devices{external, builtIn}));
  EXPECT_EQ(discoverDevices({DeviceType::builtInWideAngleCamera, DeviceType::externalUnknown},
                            MediaType::video, DevicePosition::unspecified),
            (Devices{builtIn, external}));
  EXPECT_EQ(discoverDevices(cameras, MediaType::video, DevicePosition::front), Devices{builtIn});
  EXPECT_EQ(
      discoverDevices({DeviceType::builtInMicrophone}, std::nullopt, DevicePosition::unspecified),
      Devices{microphone});

  hardware->detach(external);
  EXPECT_FALSE(external->isConnected());
  EXPECT_EQ(discoverDevices(cameras, MediaType::video, DevicePosition::unspecified),
            Devices{builtIn});
}

TEST_F(CaptureDeviceTest, attachingAndDetachingAnnounceTheDevice) {
  std::vector<std::string> seen;
  auto& center = NotificationCenter::defaultCenter();
  auto connected =
      center.addObserver(kDeviceWasConnectedNotification, nullptr, [&](const Notification& n) {
        // The cast needs exactly this shared_ptr type and throws on any other. The disconnection
        // notice is read differently: its device is the sender.
        auto device = std::any_cast<std::shared_ptr<CaptureDevice>>(n.userInfo);
        seen.push_back("+" + device->localizedName());
      });
  auto disconnected =
      center.addObserver(kDeviceWasDisconnectedNotification, nullptr, [&](const Notification& n) {
        seen.push_back("-" + static_cast<const CaptureDevice*>(n.sender)->localizedName());
      });
  auto camera = hardware->attach({"USB Camera", DeviceType::externalUnknown});
  hardware->detach(camera);
  // The device is gone already, so this second call must announce nothing; a repeated notice would
  // show as a third entry in `seen`.
  hardware->detach(camera);
  main.loop().runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"+USB Camera", "-USB Camera"}));
  // Both observers capture `seen` by reference and so must go before it does.
  center.removeObserver(connected);
  center.removeObserver(disconnected);
}

TEST_F(CaptureDeviceTest, theUserIsAskedWhileUndecidedAndTheChoiceAnswersAfterwards) {
  // Held answers reach `record` only at releaseHeld(), which lets the test look at the status in
  // between.
  hardware->answerDelivery().setMode(ReplyDelivery::Mode::held);
  hardware->setAccessAnswer(MediaType::video, false);
  std::vector<bool> answers;
  auto record = [&](bool granted) { answers.push_back(granted); };

  EXPECT_EQ(authorizationStatus(MediaType::video), AuthorizationStatus::notDetermined);
  requestAccess(MediaType::video, record);
  // The decision counts from the request on, although its answer has not been delivered yet.
  EXPECT_EQ(authorizationStatus(MediaType::video), AuthorizationStatus::denied);
  hardware->setAccessAnswer(MediaType::video, true);
  requestAccess(MediaType::video, record);  // decided already: the new answer is not asked
  requestAccess(MediaType::audio, record);  // undecided, and by default the user grants
  hardware->setAuthorizationStatus(MediaType::video, AuthorizationStatus::restricted);
  requestAccess(MediaType::video, record);
  EXPECT_TRUE(answers.empty());
  hardware->answerDelivery().releaseHeld();
  // In order of request: video refused, video still refused despite the new answer, audio granted,
  // video refused as restricted.
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false}));
  // Requests made after the decision count too, while the one for audio does not.
  EXPECT_EQ(hardware->accessRequestCount(MediaType::video), 3);
  EXPECT_EQ(authorizationStatus(MediaType::audio), AuthorizationStatus::authorized);
}

TEST_F(CaptureDeviceTest, anInputCannotBeMadeFromABusyOrDetachedDevice) {
  auto busy = hardware->attach(
      {"Busy Camera", DeviceType::externalUnknown, DevicePosition::unspecified, /*busy=*/true});
  auto gone = hardware->attach({"Gone Camera", DeviceType::externalUnknown});
  auto fine = hardware->attach({"Fine Camera", DeviceType::builtInWideAngleCamera});
  hardware->detach(gone);

  const auto fromBusy = CaptureDeviceInput::make(busy);
  EXPECT_EQ(fromBusy.input, nullptr);
  EXPECT_NE(fromBusy.errorDescription.find("in use"), std::string::npos);
  EXPECT_EQ(CaptureDeviceInput::make(gone).input, nullptr);
  const auto fromFine = CaptureDeviceInput::make(fine);
  // Fatal, since the next line dereferences the input.
  ASSERT_NE(fromFine.input, nullptr);
  EXPECT_EQ(fromFine.input->device(), fine);
}

}  // namespace
}  // namespace platform::capture
