#pragma once

#include <cstdint>
#include <vector>

namespace platform::mediaremote::testing {

// An RGB picture of random pixels, PNG-encoded: it hardly compresses, so its size is about
// three bytes a pixel, as a large cover's is. The same pixels every time.
std::vector<std::uint8_t> noisePng(int width, int height);

}  // namespace platform::mediaremote::testing
