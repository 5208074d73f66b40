#pragma once

#include "audio/PCMBuffer.h"

namespace brimlet {

// The meter level of a captured buffer: the RMS of its first float channel times 8, raised to
// at least 0.12 and capped at 1.0 (reached at an RMS of 0.125). 0.12 for a buffer without
// float samples or without frames; 1.0 when a sample is not finite. Computed in 32-bit floats.
// A pure function: any thread.
double audioLevel(const platform::PCMBuffer& captured);

}  // namespace brimlet
