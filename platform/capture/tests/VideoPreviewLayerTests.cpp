#include "capture/VideoPreviewLayer.h"

#include <gtest/gtest.h>

#include "capture/CaptureHardware.h"
#include "runloop/RunLoop.h"

namespace platform::capture {
namespace {

// Every call makes a separate image, so the tests can tell frames apart by comparing references.
ImageRef frameOfOnePixel(std::uint8_t red) {
  return std::make_shared<const Image>(1, 1, std::vector<std::uint8_t>{red, 0, 0, 255});
}

class VideoPreviewLayerTest : public testing::Test {
 protected:
  void addCamera(const std::shared_ptr<CaptureDevice>& device) {
    session->beginConfiguration();
    // The device must be connected and free, or there is no input to add.
    session->addInput(CaptureDeviceInput::make(device).input);
    session->commitConfiguration();
  }

  VirtualMainLoop main;
  ScopedCaptureHardware hardware;
  std::shared_ptr<CaptureDevice> camera = hardware->attach(
      {"Built-in Camera", DeviceType::builtInWideAngleCamera, DevicePosition::front});
  std::shared_ptr<CaptureSession> session = std::make_shared<CaptureSession>();
  VideoPreviewLayer layer;
};

TEST_F(VideoPreviewLayerTest, showsTheCamerasCurrentFrameOnlyWhileTheSessionRuns) {
  layer.setSession(session);
  layer.setVideoGravity(LayerGravity::resizeAspectFill);
  EXPECT_EQ(layer.contents().image, nullptr);
  addCamera(camera);
  const auto first = frameOfOnePixel(200);
  camera->setCurrentFrame(first);
  EXPECT_EQ(layer.contents().image, nullptr);  // not running yet
  session->startRunning();
  EXPECT_EQ(layer.contents().image, first);
  EXPECT_EQ(layer.contents().gravity, LayerGravity::resizeAspectFill);
  const auto second = frameOfOnePixel(90);
  // Nothing tells the layer about the new frame; it finds it by asking the camera again.
  camera->setCurrentFrame(second);
  EXPECT_EQ(layer.contents().image, second);
  session->stopRunning();
  EXPECT_EQ(layer.contents().image, nullptr);
}

TEST_F(VideoPreviewLayerTest, showsNothingOnceItsCameraIsDetached) {
  layer.setSession(session);
  addCamera(camera);
  camera->setCurrentFrame(frameOfOnePixel(200));
  session->startRunning();
  // The session keeps running with its input in place, so the empty contents below are due to the
  // camera's being disconnected.
  hardware->detach(camera);
  EXPECT_EQ(layer.contents().image, nullptr);
  session->stopRunning();
}

TEST_F(VideoPreviewLayerTest, hasAConnectionOnceTheSessionHasACameraAndMirrorsAsItSays) {
  layer.setSession(session);
  // Having a session is not enough: without a camera input there is no connection.
  EXPECT_EQ(layer.connection(), nullptr);
  addCamera(camera);
  session->startRunning();
  CaptureConnection* connection = layer.connection();
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(connection->isVideoMirroringSupported());
  EXPECT_TRUE(layer.contents().mirrored);  // automatically, for a front-facing camera
  // Has to come before setVideoMirrored(), which checks that the automatic adjustment is off.
  connection->setAutomaticallyAdjustsVideoMirroring(false);
  // The connection's own setting now counts, and it is still false although the camera faces
  // front.
  EXPECT_FALSE(layer.contents().mirrored);
  connection->setVideoMirrored(true);
  EXPECT_TRUE(layer.contents().mirrored);
  // A later call returns the same connection, so the settings made through the pointer last.
  EXPECT_EQ(layer.connection(), connection);
  session->stopRunning();
}

}  // namespace
}  // namespace platform::capture
