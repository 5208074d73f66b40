/*
 * Checks that the webcam service keeps the overlay state's two camera flags in step with simulated
 * capture hardware. Each test prepares the hardware, creates the service and starts or stops the
 * preview, then compares the flags and the inputs or running changes of the session. The flags
 * change on the main thread while the session starts and stops on its own queue, so the two can
 * differ for a while. Tests that read the full list of running changes therefore end the service
 * first, which lets the queue finish.
 */
#include "services/WebcamService.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "capture/CaptureHardware.h"
#include "core/OverlayState.h"
#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

using namespace platform::capture;
using Change = CaptureSession::RunningChange;

// Each running change records the queue it happened on. Comparing it with this name shows that
// starts and stops stay off the main thread.
constexpr const char* kSessionQueue = "Brimlet.WebcamService.session";

// Has a wide-angle type and a front position, in contrast to the external camera below; the choice
// between the two is tested further down.
const CaptureDevice::Description kBuiltIn{"Built-in Camera", DeviceType::builtInWideAngleCamera,
                                          DevicePosition::front};
const CaptureDevice::Description kExternal{"USB Camera", DeviceType::externalUnknown};
// A camera that delivers only the high preset: a session at the low preset cannot take it.
const CaptureDevice::Description kHighPresetOnly{"Studio Camera",
                                                 DeviceType::externalUnknown,
                                                 DevicePosition::unspecified,
                                                 false,
                                                 {SessionPreset::high}};

class WebcamServiceTest : public testing::Test {
 protected:
  // Holds back the replies to access requests until answer() lets them go, so a test can act
  // between the question and its reply.
  WebcamServiceTest() { hardware->answerDelivery().setMode(platform::ReplyDelivery::Mode::held); }

  // Called only after the hardware is prepared, so the service starts out with the cameras already
  // attached. The fixture keeps its own reference to the session, which can then still be examined
  // when the service is gone.
  WebcamService& makeService() {
    service.emplace(state);
    session = service->session();
    return *service;
  }
  // Releasing a reply is not enough: the main loop has to run before the service has dealt with
  // it. With no reply held, this just runs the loop.
  void answer() {
    hardware->answerDelivery().releaseHeld();
    main.loop().runUntilIdle();
  }
  // Ends the service, which lets everything on its session queue run first.
  void endService() { service.reset(); }

  // The order of these members matters. They are destroyed from last to first, so the service goes
  // before the state, the hardware and the main loop it works with.
  platform::VirtualMainLoop main;
  ScopedCaptureHardware hardware;
  OverlayState state;
  std::optional<WebcamService> service;
  std::shared_ptr<CaptureSession> session;
};

// One scenario and its outcome: setUp runs before the service exists and act after it. The changes
// are the complete expected list, so an empty one means that the session never ran.
struct FlagCase {
  const char* what;
  std::function<void(CaptureHardware&)> setUp;
  std::function<void(WebcamService&)> act;
  bool available;
  bool active;
  std::vector<Change> changes;
};
// Names a failing case by its description, since the std::function members have no readable form.
void PrintTo(const FlagCase& c, std::ostream* os) {
  *os << c.what;
}

// The base fixture is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WebcamFlags : public WebcamServiceTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(WebcamFlags, reportWhatTheCameraDoes) {
  const auto& c = GetParam();
  c.setUp(*hardware);
  auto& webcam = makeService();
  c.act(webcam);
  // Cases that never ask for access pass through here unharmed, so one body serves them all.
  answer();
  EXPECT_EQ(state.cameraAvailable(), c.available) << c.what;
  EXPECT_EQ(state.isCameraActive(), c.active) << c.what;
  // Must come before the running changes are read, because a start may still be waiting on the
  // session queue.
  endService();
  EXPECT_EQ(session->runningChanges(), c.changes) << c.what;
}

// Has the signature of FlagCase::setUp, so it can be a case's whole preparation or one step of a
// longer one.
void authorized(CaptureHardware& h) {
  h.setAuthorizationStatus(MediaType::video, AuthorizationStatus::authorized);
}
void start(WebcamService& w) {
  w.startPreview();
}

// Availability follows the hardware and activity follows the outcome: with a camera attached the
// first flag stays true even when access is denied or the input fails. Wherever the second flag is
// false, the list of changes is empty, so a failed start must not run the session even briefly.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebcamFlags,
    testing::Values(FlagCase{"no camera", authorized, start, false, false, {}},
                    FlagCase{"a camera, nothing asked",
                             [](CaptureHardware& h) { h.attach(kBuiltIn); },
                             [](WebcamService&) {},
                             true,
                             false,
                             {}},
                    FlagCase{"access denied",
                             [](CaptureHardware& h) {
                               h.attach(kBuiltIn);
                               h.setAuthorizationStatus(MediaType::video,
                                                        AuthorizationStatus::denied);
                             },
                             start,
                             true,
                             false,
                             {}},
                    FlagCase{"access restricted",
                             [](CaptureHardware& h) {
                               h.attach(kBuiltIn);
                               h.setAuthorizationStatus(MediaType::video,
                                                        AuthorizationStatus::restricted);
                             },
                             start,
                             true,
                             false,
                             {}},
                    FlagCase{"refused when asked",
                             [](CaptureHardware& h) {
                               // The authorization status is left as it is, which makes the
                               // service ask. The refusal reaches it only in answer(), after
                               // startPreview() has returned.
                               h.attach(kBuiltIn);
                               h.setAccessAnswer(MediaType::video, false);
                             },
                             start,
                             true,
                             false,
                             {}},
                    FlagCase{"granted when asked",
                             [](CaptureHardware& h) { h.attach(kBuiltIn); },
                             start,
                             true,
                             true,
                             {{true, kSessionQueue}}},
                    FlagCase{"started",
                             [](CaptureHardware& h) {
                               h.attach(kBuiltIn);
                               authorized(h);
                             },
                             start,
                             true,
                             true,
                             {{true, kSessionQueue}}},
                    FlagCase{"stopped without a start",
                             [](CaptureHardware& h) {
                               h.attach(kBuiltIn);
                               authorized(h);
                             },
                             [](WebcamService& w) { w.stopPreview(); },
                             true,
                             false,
                             {}},
                    FlagCase{"the input fails",
                             [](CaptureHardware& h) {
                               // Access is granted here, so it is the busy device that must keep
                               // the preview off.
                               h.attach({"Busy Camera", DeviceType::externalUnknown,
                                         DevicePosition::unspecified, /*busy=*/true});
                               authorized(h);
                             },
                             start,
                             true,
                             false,
                             {}},
                    FlagCase{"a camera the session refuses",
                             [](CaptureHardware& h) {
                               // The device works but supports only the high preset, while the
                               // service runs its session at the low one, so the failure comes
                               // when the input is offered to the session.
                               h.attach(kHighPresetOnly);
                               authorized(h);
                             },
                             start,
                             true,
                             false,
                             {}}));

// The built-in camera is attached first, so picking the first device found would fail here. The
// input is in place as soon as startPreview() returns, without waiting for the queue.
TEST_F(WebcamServiceTest, startsWithTheExternalCameraAtTheLowPreset) {
  hardware->attach(kBuiltIn);
  auto external = hardware->attach(kExternal);
  authorized(*hardware);
  makeService().startPreview();
  ASSERT_EQ(session->inputs().size(), 1u);
  EXPECT_EQ(session->inputs()[0]->device(), external);
  EXPECT_EQ(session->sessionPreset(), SessionPreset::low);
}

TEST_F(WebcamServiceTest, aCameraAttachedLaterMakesTheCameraAvailable) {
  authorized(*hardware);
  auto& webcam = makeService();
  webcam.startPreview();
  EXPECT_FALSE(state.cameraAvailable());
  EXPECT_EQ(hardware->accessRequestCount(MediaType::video), 0);

  hardware->attach(kExternal);
  // The service hears of the new camera through the main loop, so the flag is checked only after
  // the loop has run.
  main.loop().runUntilIdle();
  EXPECT_TRUE(state.cameraAvailable());
  // Access is already authorized, so the flag is set within this call and no answer() is needed.
  webcam.startPreview();
  EXPECT_TRUE(state.isCameraActive());
}

TEST_F(WebcamServiceTest, aStopRightAfterAStartLeavesTheCameraOff) {
  hardware->attach(kBuiltIn);
  authorized(*hardware);
  auto& webcam = makeService();
  // With starts held, the stop comes while the session is not yet running. The flag must still
  // drop at once, without waiting for the hardware.
  session->holdStartsAndStops(true);  // the camera takes its time to start
  webcam.startPreview();
  webcam.stopPreview();
  EXPECT_FALSE(state.isCameraActive());
  // Released before endService(), which waits for the session queue and needs the held work to go
  // through.
  session->holdStartsAndStops(false);
  endService();
  EXPECT_FALSE(session->isRunning());
  // Both requests are carried out in the order they were made: the start is not skipped, and the
  // stop comes last.
  EXPECT_EQ(session->runningChanges(),
            (std::vector<Change>{{true, kSessionQueue}, {false, kSessionQueue}}));
}

TEST_F(WebcamServiceTest, aStartRightAfterAStopLeavesTheCameraOn) {
  hardware->attach(kBuiltIn);
  authorized(*hardware);
  auto& webcam = makeService();
  webcam.startPreview();
  // Makes sure that the session is really running before the hold begins; otherwise the hold would
  // catch the first start instead of the stop.
  ASSERT_TRUE(session->waitForRunningChanges(1));
  const auto input = session->inputs();
  session->holdStartsAndStops(true);  // and now it takes its time to stop
  webcam.stopPreview();
  webcam.startPreview();  // the session still runs: only the flag and a queued start
  EXPECT_TRUE(state.isCameraActive());
  session->holdStartsAndStops(false);
  endService();
  EXPECT_TRUE(session->isRunning());
  // The restart reuses the input it had, so a quick stop and start does not set up the camera
  // again.
  EXPECT_EQ(session->inputs(), input);
  EXPECT_EQ(
      session->runningChanges(),
      (std::vector<Change>{{true, kSessionQueue}, {false, kSessionQueue}, {true, kSessionQueue}}));
}

TEST_F(WebcamServiceTest, forgetsTheInputItTookOutAndStaysOffWhenTheNextCameraIsRefused) {
  auto first = hardware->attach(kBuiltIn);
  authorized(*hardware);
  auto& webcam = makeService();
  webcam.startPreview();
  webcam.stopPreview();
  // Waits for the start and the stop to finish, so the cameras are exchanged while the session is
  // idle.
  ASSERT_TRUE(session->waitForRunningChanges(2));
  hardware->detach(first);
  auto refused = hardware->attach(kHighPresetOnly);
  main.loop().runUntilIdle();
  // A leftover reference to the removed input would show at the next start, when a usable camera
  // has to be added to the now empty session.
  webcam.startPreview();  // the old input goes, the new camera is refused
  EXPECT_TRUE(session->inputs().empty());
  EXPECT_FALSE(state.isCameraActive());
  hardware->detach(refused);
  auto usable = hardware->attach(kExternal);
  main.loop().runUntilIdle();
  webcam.startPreview();
  EXPECT_TRUE(state.isCameraActive());
  ASSERT_EQ(session->inputs().size(), 1u);
  EXPECT_EQ(session->inputs()[0]->device(), usable);
  endService();
  // Three changes for three starts and one stop: the refused start adds none.
  EXPECT_EQ(
      session->runningChanges(),
      (std::vector<Change>{{true, kSessionQueue}, {false, kSessionQueue}, {true, kSessionQueue}}));
}

TEST_F(WebcamServiceTest, anAnswerAfterTheServiceIsGoneDoesNothing) {
  hardware->attach(kBuiltIn);
  // The status is undecided, so this start only asks for access, and the reply is held until the
  // service has been destroyed.
  makeService().startPreview();
  endService();
  // The late reply must find that its service is gone and leave both the flag and the session
  // untouched.
  answer();
  EXPECT_FALSE(state.isCameraActive());
  EXPECT_TRUE(session->runningChanges().empty());
}

}  // namespace
}  // namespace brimlet
