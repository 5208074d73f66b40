/*
 * Checks the webcam bubble in its three states: nothing, a camera button, or the live picture. The
 * fixture attaches a front camera to scoped capture hardware and shares one session between that
 * camera and the view. Tests set the state flags and build the host with show(), and those that
 * need video call runCamera() before the preview turns on. Results are read from view frames, the
 * display list, rendered pixels and reference pictures, with animations stepped on a virtual main
 * loop.
 */
#include "views/WebcamBubbleView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "capture/CaptureHardware.h"
#include "core/OverlayState.h"
#include "observation/Transaction.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/testing/ReferenceImage.h"
#include "views/tests/DumpLines.h"
#include "views/tests/SampleArtwork.h"

namespace brimlet {
namespace {

using namespace platform::ui;
using namespace platform::capture;
using platform::Animation;
using platform::Color;
using platform::seconds;

// A 2:1 camera frame, red on the left and blue on the right.
platform::ImageRef redThenBlueFrame() {
  return std::make_shared<const platform::Image>(
      2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
}

class WebcamBubble : public ::testing::Test {
 protected:
  // A running session with the camera's input, as the camera service leaves it.
  void runCamera(platform::ImageRef frame) {
    camera->setCurrentFrame(std::move(frame));
    // The input is added between begin and commit, so the session takes it as one configuration
    // change before it starts.
    session->beginConfiguration();
    session->addInput(CaptureDeviceInput::make(camera).input);
    session->commitConfiguration();
    session->startRunning();
  }
  // Creates the host, which is null until then, so drawsFill() and every lookup through host need
  // this call first. Flags set earlier are in the first drawing; later changes need the loop to
  // run.
  void show() {
    host = std::make_unique<HostingView>(
        ZStack({Rectangle().fill(Color::black()),
                WebcamBubbleView{state, session, [this] { ++toggles; }}}),
        platform::Size{56, 56});
    host->observe(state);
    main.loop().runUntilIdle();
  }
  // Compares the item's own paint exactly, so a view that is fading out still matches for as long
  // as it is drawn.
  bool drawsFill(const Color& color) const {
    const auto items = host->displayList();
    return std::any_of(items.begin(), items.end(), [&](const DisplayItem& i) {
      return i.kind == DisplayItem::Kind::fill && i.paint == Paint(color);
    });
  }

  platform::VirtualMainLoop main;
  ScopedCaptureHardware hardware;
  // Attaching needs the hardware, which is therefore declared first.
  std::shared_ptr<CaptureDevice> camera = hardware->attach(
      {"Built-in Camera", DeviceType::builtInWideAngleCamera, DevicePosition::front});
  std::shared_ptr<CaptureSession> session = std::make_shared<CaptureSession>();
  OverlayState state;
  std::unique_ptr<HostingView> host;
  int toggles = 0;
};

TEST_F(WebcamBubble, withNoCameraAndThePreviewOffTakesNoSpace) {
  // Hosted without the black backdrop of show(), which would itself put an item in the display
  // list.
  HostingView bare(WebcamBubbleView{state, session, [] {}}, {56, 56});
  EXPECT_EQ(bare.find("WebcamBubbleView").frame.size, (platform::Size{0, 0}));
  EXPECT_TRUE(bare.displayList().empty());
}

TEST_F(WebcamBubble, anAvailableCameraShowsTheCameraButtonWhichToggles) {
  state.cameraAvailable = true;
  show();
  const auto button = host->find("cameraButton");
  ASSERT_TRUE(button.exists);
  // Centred in the 56-point host: (56 - 24) / 2 = 16. The live bubble's 7 comes about the same
  // way, from (56 - 42) / 2.
  EXPECT_EQ(button.frame, platform::Rect(16, 16, 24, 24));
  EXPECT_NE(host->dump().find("\"camera.fill\" 10pt medium"), std::string::npos);
  EXPECT_FALSE(host->find("liveBubble").exists);
  host->click(button.frame.center());
  EXPECT_EQ(toggles, 1);
}

TEST_F(WebcamBubble, theLiveBubbleShowsTheCamerasFrameMirroredAndCroppedAndToggles) {
  runCamera(redThenBlueFrame());
  state.cameraAvailable = true;
  state.isCameraActive = true;
  show();
  const auto bubble = host->find("liveBubble");
  ASSERT_TRUE(bubble.exists);
  EXPECT_EQ(bubble.frame, platform::Rect(7, 7, 42, 42));
  EXPECT_FALSE(host->find("cameraButton").exists);
  const auto hairline = host->find("RoundedRectangle");
  EXPECT_EQ(hairline.frame, bubble.frame);
  EXPECT_EQ(paintOf(hairline), described(Color::white(0.08)));
  EXPECT_EQ(hairline.lineWidth, 0.5);
  // At scale 2 the bubble covers pixels 14...98; the 2:1 frame fills it, cropped to its middle,
  // and the mirror puts its blue half on the left.
  const Bitmap b = host->render();
  // Filling 42 points of height makes the frame 84 wide, with 21 cut from each side, so the
  // colours meet at pixel 56. The two samples lie 26 pixels either side of that seam.
  EXPECT_GT(b.pixel(30, 56).b, 200);
  EXPECT_GT(b.pixel(82, 56).r, 200);
  EXPECT_EQ(b.pixel(15, 15).r, 0);  // the rounded corner clips the video
  host->click(bubble.frame.center());
  EXPECT_EQ(toggles, 1);
  session->stopRunning();
}

TEST_F(WebcamBubble, turningThePreviewOnScalesAndFadesTheLiveBubbleInAndTheButtonOut) {
  runCamera(redThenBlueFrame());
  state.cameraAvailable = true;
  show();
  // The flag has to change inside withAnimation for the switch to be animated. With a linear
  // second, half the time gives half the change: 0.7 + 0.3 / 2 = 0.85.
  platform::withAnimation(Animation::linear(1), [&] { state.isCameraActive = true; });
  main.loop().runUntilIdle();
  main.loop().advanceBy(seconds(0.5));
  const auto bubble = host->find("liveBubble");
  EXPECT_NEAR(bubble.frame.size.width, 42 * 0.85, 1e-9);  // half way from 0.7, about its centre
  EXPECT_NEAR(bubble.frame.size.height, 42 * 0.85, 1e-9);
  EXPECT_NEAR(bubble.opacity, 0.5, 1e-9);
  EXPECT_TRUE(drawsFill(Color::white(0.06)));  // the button, on its way out
  // 1.1 seconds in all, past the end of the transition, so the button must be gone from the
  // display list and nothing may still be moving.
  main.loop().advanceBy(seconds(0.6));
  EXPECT_NEAR(host->find("liveBubble").frame.size.width, 42, 1e-9);
  EXPECT_FALSE(drawsFill(Color::white(0.06)));
  EXPECT_FALSE(host->isAnimating());
  session->stopRunning();
}

TEST_F(WebcamBubble, drawsAsTheButtonAndLiveReferencePictures) {
  state.cameraAvailable = true;
  show();
  expectMatchesReference(*host, "helper/views/tests/fixtures", "webcam-button");
  runCamera(sampleArtwork(96));
  // Set without withAnimation, so draining the loop is enough to settle the same host on the live
  // look before the second picture.
  state.isCameraActive = true;
  main.loop().runUntilIdle();
  expectMatchesReference(*host, "helper/views/tests/fixtures", "webcam-live");
  session->stopRunning();
}

}  // namespace
}  // namespace brimlet
