/*
 * Moves captured audio from an input device to a tap block. Starting the engine starts the device
 * and then a thread that waits for buffers and passes each to the tap, if there is one. The tap is
 * shared between that thread and the main thread, and tapMutex_ guards it.
 */
#include "audio/AudioEngine.h"

#include <cmath>

#include "audio/AudioHardware.h"
#include "runloop/Check.h"

namespace platform {

AudioInputNode::AudioInputNode(std::shared_ptr<AudioInputDevice> device)
    : device_(std::move(device)) {
  PLATFORM_CHECK(device_ != nullptr);
}

// The thread must be joined before its std::thread member is destroyed, or the program terminates.
AudioInputNode::~AudioInputNode() {
  stopCapture();
}

AudioFormat AudioInputNode::inputFormat(AudioBus bus) const {
  PLATFORM_CHECK(bus == 0);
  return device_->format();
}

void AudioInputNode::installTap(AudioBus bus, std::uint32_t /*bufferSize*/,
                                const AudioFormat& format, AudioTapBlock block) {
  PLATFORM_CHECK(bus == 0);
  PLATFORM_CHECK(format == inputFormat(bus));
  PLATFORM_CHECK(std::isfinite(format.sampleRate()) && format.sampleRate() > 0 &&
                 format.channelCount() > 0);
  std::lock_guard lock(tapMutex_);
  PLATFORM_CHECK(!tap_);  // one tap per bus
  tap_ = std::move(block);
}

void AudioInputNode::removeTap(AudioBus bus) {
  PLATFORM_CHECK(bus == 0);
  AudioTapBlock removed;
  {
    std::lock_guard lock(tapMutex_);
    removed = std::move(tap_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    tap_ = nullptr;
  }
  // `removed` is destroyed here, outside the lock: its captures may be large.
}

bool AudioInputNode::hasTap(AudioBus bus) const {
  PLATFORM_CHECK(bus == 0);
  std::lock_guard lock(tapMutex_);
  return static_cast<bool>(tap_);
}

std::optional<AudioError> AudioInputNode::startCapture() {
  if (isCapturing()) return std::nullopt;
  // If the device fails to start, no thread is created and isCapturing() stays false.
  if (auto error = device_->start()) return error;
  audioThread_ = std::thread([this] { deliverBuffers(); });
  return std::nullopt;
}

void AudioInputNode::stopCapture() {
  if (!isCapturing()) return;
  // Must precede the join: the thread ends only when waitForBuffer() returns nothing.
  device_->stop();
  audioThread_.join();
}

void AudioInputNode::deliverBuffers() {
  AudioTime when;
  while (auto buffer = device_->waitForBuffer()) {
    {
      std::lock_guard lock(tapMutex_);
      // Runs with the mutex held, so a tap block must not install, remove or query the tap itself.
      if (tap_) tap_(*buffer, when);
    }
    // Advances without a tap too, so one installed after two 512-frame buffers starts at 1024.
    when.sampleTime += buffer->frameLength();
  }
}

AudioInputNode& AudioEngine::inputNode() {
  // The device is picked once, here; a default set later does not affect this node.
  if (!inputNode_)
    inputNode_ = std::make_unique<AudioInputNode>(AudioHardware::shared().defaultInputDevice());
  return *inputNode_;
}

std::optional<AudioError> AudioEngine::start() {
  return inputNode().startCapture();
}

void AudioEngine::stop() {
  if (inputNode_) inputNode_->stopCapture();
}

bool AudioEngine::isRunning() const {
  return inputNode_ && inputNode_->isCapturing();
}

}  // namespace platform
