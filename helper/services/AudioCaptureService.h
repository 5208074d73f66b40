#pragma once

#include <cstdint>
#include <memory>

#include "audio/AudioConverter.h"
#include "audio/AudioEngine.h"
#include "audio/AudioFormat.h"
#include "runloop/RunLoop.h"
#include "runloop/WeakFactory.h"
#include "services/AudioCaptureServiceDelegate.h"

namespace brimlet {

// Records the default audio input while asked to, converts every captured buffer to 16 kHz
// mono 16-bit PCM and hands it to the delegate as base64 with a level, one chunk per buffer in
// the order captured. Asks the user for microphone access when nobody has asked yet.
//
//   AudioCaptureService capture(weakFactory_.weak());  // the delegate, held without owning it
//   capture.start();     // later: audioCaptureDidStart(), or audioCapturePermissionDenied()
//   capture.stop();      // later: audioCaptureDidStop()
//
// Callbacks come in later main-thread turns, never inside the call that caused them, in the
// order they were caused (the chunks of a capture before the stop that ends it), and not at
// all once the service or its delegate is gone. A stop also ends a start still waiting for
// the user's answer: access granted after it starts nothing, a refusal after it reports
// nothing. A capture that cannot record (no input device, a format that cannot be converted,
// an engine that does not start) reports `audioCapturePermissionDenied(true)`.
//
// Threading: main thread only. Each buffer is converted and encoded on the engine's audio
// thread, and only the delegate calls hop to the main thread.
class AudioCaptureService {
 public:
  explicit AudioCaptureService(platform::WeakPtr<AudioCaptureServiceDelegate> delegate = {});
  AudioCaptureService(const AudioCaptureService&) = delete;
  AudioCaptureService& operator=(const AudioCaptureService&) = delete;

  bool isActive() const { return isRecording_; }
  // A start waits for the user's answer to the access request (and no stop came since).
  bool isAskingForAccess() const { return isAskingForAccess_; }
  // Starts recording when access is granted (asking first when undecided); does nothing at all
  // while a capture runs.
  void start();
  // Stops a running capture; with `emitEvent`, the delegate then hears audioCaptureDidStop(),
  // also when nothing was running.
  void stop(bool emitEvent = true);

 private:
  using Weak = platform::WeakPtr<AudioCaptureService>;

  void requestAccessThenStart();
  void startEngine();
  void failToStart();
  // Calls `call` with the delegate in a later main-thread turn, if the service and the
  // delegate are still there then.
  template <class Call>
  void notifyLater(Call call);
  // The same from any thread, through the main loop and the weak reference taken on it.
  template <class Call>
  static void notifyFromAnyThread(platform::RunLoop& mainLoop, Weak service, Call call);

  platform::WeakPtr<AudioCaptureServiceDelegate> delegate_;
  platform::AudioEngine engine_;
  // Made anew at every engine start; the tap holds its own reference to the one it converts
  // with, so a later start never swaps it under a running conversion.
  std::shared_ptr<platform::AudioConverter> converter_;
  const platform::AudioFormat outputFormat_;
  bool isRecording_ = false;
  // Counts stops, so an access request can tell whether a stop came after it.
  std::uint64_t stopCount_ = 0;
  bool isAskingForAccess_ = false;
  platform::WeakFactory<AudioCaptureService> weakFactory_{this};
};

}  // namespace brimlet
