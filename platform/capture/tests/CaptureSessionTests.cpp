/*
 * Checks which inputs a session accepts and how it records its running state. The inputs come from
 * simulated cameras, and the same input is offered again after one condition has changed, so that
 * the answer can be laid to that condition. The running test uses a real serial queue and
 * therefore has to hold and wait for the session explicitly.
 */
#include "capture/CaptureSession.h"

#include <gtest/gtest.h>

#include "capture/CaptureHardware.h"
#include "runloop/RunLoop.h"
#include "runloop/SerialQueue.h"

namespace platform::capture {
namespace {

class CaptureSessionTest : public testing::Test {
 protected:
  std::shared_ptr<CaptureDeviceInput> inputOf(const std::shared_ptr<CaptureDevice>& device) {
    return CaptureDeviceInput::make(device).input;
  }

  VirtualMainLoop main;
  ScopedCaptureHardware hardware;
  // Members are initialised in order of declaration, so this must stay below the hardware it
  // attaches to.
  std::shared_ptr<CaptureDevice> camera =
      hardware->attach({"USB Camera", DeviceType::externalUnknown});
  CaptureSession session;
};

TEST_F(CaptureSessionTest, takesOneInputPerConnectedDevice) {
  auto first = inputOf(camera);
  auto second = inputOf(camera);
  session.beginConfiguration();
  session.setSessionPreset(SessionPreset::low);
  ASSERT_TRUE(session.canAddInput(first));
  session.addInput(first);
  EXPECT_FALSE(session.canAddInput(first));
  EXPECT_FALSE(session.canAddInput(second));
  session.removeInput(first);
  // Removing the first input frees the device for the second one, which was refused a moment ago.
  EXPECT_TRUE(session.canAddInput(second));
  session.commitConfiguration();
  EXPECT_EQ(session.sessionPreset(), SessionPreset::low);
  EXPECT_TRUE(session.inputs().empty());

  hardware->detach(camera);
  EXPECT_FALSE(session.canAddInput(second));
}

TEST_F(CaptureSessionTest, refusesACameraThatCannotDeliverItsPreset) {
  // Delivers the high preset alone, which is also what a new session starts with; the input is
  // therefore accepted until the preset becomes low.
  auto studio = hardware->attach({"Studio Camera",
                                  DeviceType::externalUnknown,
                                  DevicePosition::unspecified,
                                  false,
                                  {SessionPreset::high}});
  auto input = inputOf(studio);
  session.beginConfiguration();
  EXPECT_TRUE(session.canAddInput(input));
  session.setSessionPreset(SessionPreset::low);
  EXPECT_FALSE(session.canAddInput(input));
  EXPECT_TRUE(session.canAddInput(inputOf(camera)));
  session.commitConfiguration();
}

TEST_F(CaptureSessionTest, recordsEachChangeOfItsRunningStateWithTheQueueItRanOn) {
  SerialQueue queue("Brimlet.WebcamService.session");
  // Keeps the queued start waiting; otherwise it could finish before the check that the session is
  // not running.
  session.holdStartsAndStops(true);
  queue.async([&] {
    session.startRunning();
    // Already running by then, so this must add no change.
    session.startRunning();
  });
  EXPECT_FALSE(session.isRunning());
  session.holdStartsAndStops(false);
  ASSERT_TRUE(session.waitForRunningChanges(1));
  // The wait can end after the first start; draining lets the second finish too before the record
  // is compared.
  queue.drain();
  EXPECT_TRUE(session.isRunning());
  session.stopRunning();
  EXPECT_FALSE(session.isRunning());
  using Change = CaptureSession::RunningChange;
  EXPECT_EQ(session.runningChanges(),
            (std::vector<Change>{{true, "Brimlet.WebcamService.session"}, {false, ""}}));
}

}  // namespace
}  // namespace platform::capture
