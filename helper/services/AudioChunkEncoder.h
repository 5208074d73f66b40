#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "audio/AudioConverter.h"
#include "audio/PCMBuffer.h"

namespace brimlet {

// Room to make in the output for `frameLength` captured frames: the frames at the output rate,
// truncated, plus one (4800 frames at 48 kHz to 16 kHz: 1601). None when that is no finite
// count that fits in 32 bits, as for a buffer without a positive finite rate.
std::optional<std::uint32_t> outputFrameCapacity(std::uint32_t frameLength, double inputRate,
                                                 double outputRate);

// One captured buffer, ready for the host.
struct AudioChunk {
  std::string base64;  // the converted samples' bytes (RFC 4648, padded, one line)
  double level;        // from the captured buffer: see audioLevel()
};

// Converts `captured` with `converter` (whose output is 16-bit PCM) into a fresh buffer sized
// by outputFrameCapacity(), and encodes what came out. None when the buffer is dropped: no room
// can be made, the conversion fails, or it yields no frames. The converter keeps its state
// from one call to the next and is never flushed. Runs on the audio thread.
std::optional<AudioChunk> encodeAudioChunk(platform::AudioConverter& converter,
                                           const platform::PCMBuffer& captured);

}  // namespace brimlet
