#pragma once

#include <memory>
#include <optional>

#include "audio/AudioFormat.h"
#include "audio/PCMBuffer.h"

namespace platform {

// The hardware behind an engine's input node: it captures buffers in its own format while
// started. The engine's audio thread takes them one by one with `waitForBuffer()`.
//
// Threading: `format` any thread; `start` and `stop` on the thread that runs the engine;
// `waitForBuffer` on the engine's audio thread only.
class AudioInputDevice {
 public:
  virtual ~AudioInputDevice() = default;

  // 0 Hz and 0 channels when there is no device to record from.
  virtual AudioFormat format() const = 0;
  // Starts capturing; an error when the hardware cannot run.
  virtual std::optional<AudioError> start() = 0;
  // Blocks until the next captured buffer; null once `stop()` has been called.
  virtual std::unique_ptr<PCMBuffer> waitForBuffer() = 0;
  // Ends capturing and wakes a waiting `waitForBuffer()`; buffers not yet taken are dropped.
  virtual void stop() = 0;
};

}  // namespace platform
