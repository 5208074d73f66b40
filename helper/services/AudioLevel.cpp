#include "services/AudioLevel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace brimlet {
namespace {

// Eight running sums, so that each addition need not wait for the one before. `Stride` is a
// compile-time 1 for samples side by side, which lets the compiler keep the sums in vector
// registers.
template <class Stride>
float sumOfSquares(const float* samples, std::size_t frames, Stride stride) {
  constexpr std::size_t kLanes = 8;
  float lanes[kLanes] = {};
  std::size_t i = 0;
  for (; i + kLanes <= frames; i += kLanes)
    for (std::size_t k = 0; k < kLanes; ++k) {
      const float sample = samples[(i + k) * stride];
      lanes[k] += sample * sample;
    }
  float sum = 0.0f;
  for (float lane : lanes) sum += lane;
  for (; i < frames; ++i) sum += samples[i * stride] * samples[i * stride];
  return sum;
}

}  // namespace

double audioLevel(const platform::PCMBuffer& captured) {
  constexpr float kFloor = 0.12f;
  const float* samples = captured.channelData<float>(0);
  const std::uint32_t frames = captured.frameLength();
  if (!samples || frames == 0) return static_cast<double>(kFloor);
  const std::size_t stride = captured.stride();
  const float sum = stride == 1
                        ? sumOfSquares(samples, frames, std::integral_constant<std::size_t, 1>{})
                        : sumOfSquares(samples, frames, stride);
  const float scaled = std::sqrt(sum / static_cast<float>(frames)) * 8.0f;
  // A NaN or infinite sample is a broken input, not silence: it pins the meter, and no NaN
  // travels on to the host.
  if (!std::isfinite(scaled) || scaled >= 1.0f) return 1.0;
  return static_cast<double>(std::max(scaled, kFloor));
}

}  // namespace brimlet
