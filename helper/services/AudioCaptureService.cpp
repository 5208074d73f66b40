#include "services/AudioCaptureService.h"

#include <utility>

#include "capture/CaptureDevice.h"
#include "runloop/Check.h"
#include "services/AudioChunkEncoder.h"

namespace brimlet {
namespace {

using platform::capture::AuthorizationStatus;
using platform::capture::MediaType;

constexpr platform::AudioBus kInputBus = 0;
constexpr std::uint32_t kTapBufferFrames = 2048;

void checkMainThread() {
  PLATFORM_CHECK(platform::RunLoop::main().isMainThread());
}

}  // namespace

AudioCaptureService::AudioCaptureService(platform::WeakPtr<AudioCaptureServiceDelegate> delegate)
    : delegate_(std::move(delegate)),
      outputFormat_(platform::AudioCommonFormat::pcmFormatInt16, 16000.0, 1, false) {}

template <class Call>
void AudioCaptureService::notifyFromAnyThread(platform::RunLoop& mainLoop, Weak service,
                                              Call call) {
  mainLoop.post([service = std::move(service), call = std::move(call)] {
    AudioCaptureService* self = service.get();
    if (!self) return;
    if (AudioCaptureServiceDelegate* delegate = self->delegate_.get()) call(*delegate);
  });
}

template <class Call>
void AudioCaptureService::notifyLater(Call call) {
  notifyFromAnyThread(platform::RunLoop::main(), weakFactory_.weak(), std::move(call));
}

void AudioCaptureService::start() {
  checkMainThread();
  switch (platform::capture::authorizationStatus(MediaType::audio)) {
    case AuthorizationStatus::authorized:
      startEngine();
      return;
    case AuthorizationStatus::notDetermined:
      requestAccessThenStart();
      return;
    case AuthorizationStatus::restricted:
    case AuthorizationStatus::denied:
      break;
  }
  // Restricted, denied, or a status this code does not know: all the same as denied.
  notifyLater([](AudioCaptureServiceDelegate& d) { d.audioCapturePermissionDenied(false); });
}

void AudioCaptureService::requestAccessThenStart() {
  const std::uint64_t stopsBefore = stopCount_;
  isAskingForAccess_ = true;
  platform::capture::requestAccess(
      MediaType::audio, [service = weakFactory_.weak(), &mainLoop = platform::RunLoop::main(),
                         stopsBefore](bool granted) {
        // The answer comes on any thread; everything it leads to happens on the main thread.
        mainLoop.post([service, stopsBefore, granted] {
          AudioCaptureService* self = service.get();
          if (!self || self->stopCount_ != stopsBefore) return;  // stopped while asking
          self->isAskingForAccess_ = false;
          if (granted) {
            self->startEngine();
          } else if (AudioCaptureServiceDelegate* delegate = self->delegate_.get()) {
            delegate->audioCapturePermissionDenied(false);
          }
        });
      });
}

void AudioCaptureService::startEngine() {
  if (isRecording_) return;
  platform::AudioInputNode& input = engine_.inputNode();
  const platform::AudioFormat inputFormat = input.inputFormat(kInputBus);
  // Without an input device the format has 0 Hz and 0 channels. No converter can be made for
  // that or for any other format the platform cannot convert, and a capture that could only
  // drop its buffers is an engine that cannot start.
  converter_ = platform::AudioConverter::make(inputFormat, outputFormat_);
  input.removeTap(kInputBus);
  if (!converter_) {
    failToStart();
    return;
  }
  // The tap runs on the audio thread. It holds the converter it was installed with and
  // reaches the service only through the main loop; the buffer's time stamp is not needed.
  auto handleBuffer = [converter = converter_, service = weakFactory_.weak(),
                       &mainLoop = platform::RunLoop::main()](const platform::PCMBuffer& buffer,
                                                              platform::AudioTime) {
    auto chunk = encodeAudioChunk(*converter, buffer);
    if (!chunk) return;
    notifyFromAnyThread(mainLoop, service,
                        [chunk = std::move(*chunk)](AudioCaptureServiceDelegate& d) {
                          d.audioCaptureDidReceiveChunk(chunk.base64, chunk.level);
                        });
  };
  input.installTap(kInputBus, kTapBufferFrames, inputFormat, std::move(handleBuffer));
  if (engine_.start().has_value()) {  // the error itself is neither logged nor kept
    input.removeTap(kInputBus);
    failToStart();
    return;
  }
  isRecording_ = true;
  notifyLater([](AudioCaptureServiceDelegate& d) { d.audioCaptureDidStart(); });
}

void AudioCaptureService::failToStart() {
  notifyLater([](AudioCaptureServiceDelegate& d) { d.audioCapturePermissionDenied(true); });
}

void AudioCaptureService::stop(bool emitEvent) {
  checkMainThread();
  ++stopCount_;
  isAskingForAccess_ = false;
  if (isRecording_) {
    // The tap goes first: once it is removed no buffer is handled, so every chunk of this
    // capture is queued before the stop's own callback.
    engine_.inputNode().removeTap(kInputBus);
    engine_.stop();
    isRecording_ = false;
  }
  if (emitEvent) notifyLater([](AudioCaptureServiceDelegate& d) { d.audioCaptureDidStop(); });
}

}  // namespace brimlet
