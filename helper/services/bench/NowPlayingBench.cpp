#include <benchmark/benchmark.h>
#include <glib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "imageio/BoundedDecoding.h"
#include "mediaremote/testing/NoisePicture.h"
#include "services/NowPlayingSnapshot.h"
#include "services/NowPlayingUpdate.h"

// What artwork costs now playing: the main loop's part of an adapter line that carries it (the
// JSON, the base64 and the snapshot), and the decoding of new artwork bytes in the bounded
// decoder, which runs off the main loop.
namespace brimlet {
namespace {

std::vector<std::uint8_t> randomBytes(std::size_t size) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
  gchar* text = g_base64_encode(bytes.data(), bytes.size());
  std::string out(text);
  g_free(text);
  return out;
}

// An adapter line whose artwork is `range(0)` MiB of bytes.
std::string adapterLine(const benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0)) << 20;
  return R"({"payload":{"title":"T","artist":"A","artworkData":")" + base64(randomBytes(size)) +
         "\"}}";
}

// The reader thread's part of a line: the JSON.
void adapterLineDecoding(benchmark::State& state) {
  const auto line = adapterLine(state);
  for (auto _ : state) benchmark::DoNotOptimize(nowplaying::decodeNowPlayingUpdate(line));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(adapterLineDecoding)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond);

// The main loop's part: the snapshot, with the artwork's base64.
void adapterLineSnapshot(benchmark::State& state) {
  const auto line = adapterLine(state);
  const auto payload = nowplaying::decodeNowPlayingUpdate(line).update->payload;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        nowplaying::snapshotFromAdapter(payload, platform::Date::distantPast()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}
BENCHMARK(adapterLineSnapshot)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond);

// A `range(0)`-pixel square PNG of noise, decoded at the artwork's drawn size.
void boundedArtworkDecoding(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const auto png = platform::mediaremote::testing::noisePng(side, side);
  for (auto _ : state) benchmark::DoNotOptimize(platform::decodeBoundedScaledImage(png, 112));
}
BENCHMARK(boundedArtworkDecoding)->Arg(600)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brimlet
