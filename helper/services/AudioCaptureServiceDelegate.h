#pragma once

#include <string>

namespace brimlet {

// What the microphone capture reports. Every callback arrives on the main thread, in a later
// turn than the call that caused it.
class AudioCaptureServiceDelegate {
 public:
  virtual ~AudioCaptureServiceDelegate() = default;

  // The engine runs; chunks follow.
  virtual void audioCaptureDidStart() = 0;
  // The capture has ended; sent by every stop asked to emit, whether or not one was running.
  virtual void audioCaptureDidStop() = 0;
  // One converted buffer: base64 of its 16 kHz mono 16-bit little-endian samples, and its level
  // in 0.12 ... 1.0.
  virtual void audioCaptureDidReceiveChunk(const std::string& chunk, double level) = 0;
  // The capture cannot run: `canRequest` is false when microphone access is refused or
  // restricted, true when access is granted but the engine could not start.
  virtual void audioCapturePermissionDenied(bool canRequest) = 0;
};

}  // namespace brimlet
