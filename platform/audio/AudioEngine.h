#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "audio/AudioFormat.h"
#include "audio/AudioInputDevice.h"
#include "audio/PCMBuffer.h"

namespace platform {

using AudioBus = std::uint32_t;

// Where a buffer lies in the stream: its first frame counted from the engine's start.
struct AudioTime {
  std::int64_t sampleTime = 0;
};

// Called on the engine's audio thread for each captured buffer, which is valid for the call.
using AudioTapBlock = std::function<void(const PCMBuffer& buffer, AudioTime when)>;

// The engine's input node: the default input device, with at most one tap on its one bus (0).
// While the engine runs, a thread of the node's own takes each captured buffer from the device
// and hands it to the tap.
//
// Threading: main thread only (the engine's thread); tap blocks run on the audio thread.
class AudioInputNode {
 public:
  explicit AudioInputNode(std::shared_ptr<AudioInputDevice> device);
  ~AudioInputNode();
  AudioInputNode(const AudioInputNode&) = delete;
  AudioInputNode& operator=(const AudioInputNode&) = delete;

  // The hardware format on `bus`; 0 Hz and 0 channels when there is no input device.
  AudioFormat inputFormat(AudioBus bus) const;

  // Installs the one tap of `bus`, in the bus's own format and with a valid rate and channel
  // count; anything else is a programming error and aborts, as a second tap does.
  // `bufferSize` is a request: each buffer comes at the length the hardware delivers.
  void installTap(AudioBus bus, std::uint32_t bufferSize, const AudioFormat& format,
                  AudioTapBlock block);
  // Removes the tap, if any. A tap call in progress on the audio thread finishes first, and no
  // call starts after this returns.
  void removeTap(AudioBus bus);
  bool hasTap(AudioBus bus) const;

 private:
  friend class AudioEngine;
  std::optional<AudioError> startCapture();
  void stopCapture();
  bool isCapturing() const { return audioThread_.joinable(); }
  void deliverBuffers();

  std::shared_ptr<AudioInputDevice> device_;
  mutable std::mutex tapMutex_;  // held while a tap block runs
  AudioTapBlock tap_;
  std::thread audioThread_;
};

// An audio engine with an input node fed by the machine's default input device (see
// AudioHardware), created on first use. Main thread only.
class AudioEngine {
 public:
  AudioEngine() = default;
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  AudioInputNode& inputNode();
  // Starts the hardware; an error when it cannot run. Starting a running engine does nothing.
  std::optional<AudioError> start();
  void stop();
  bool isRunning() const;

 private:
  std::unique_ptr<AudioInputNode> inputNode_;
};

}  // namespace platform
