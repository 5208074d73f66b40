#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Base64.h"
#include "core/CommandDecoder.h"
#include "core/EventEncoder.h"

namespace brimlet {
namespace {

// 100 ms of 16 kHz mono int16: 1600 samples, 3200 bytes.
std::vector<std::int16_t> tone() {
  std::vector<std::int16_t> samples(1600);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(12000 * std::sin(static_cast<double>(i) * 0.11));
  return samples;
}

void decodeShowCommand(benchmark::State& state) {
  const std::string line =
      R"({"type":"show","sessionId":"9f4c2a7e-51b3-4d0c-a8e2-6b1f3c9d7e40","intent":"agent-orby"})";
  for (auto _ : state) benchmark::DoNotOptimize(decodeCommand(line));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decodeShowCommand);

void decodeUpdateTasksCommand(benchmark::State& state) {
  const std::string line =
      R"({"type":"updateTasks","tasks":[{"id":"t1","title":"Summarise the meeting notes","status":"running","progress":0.42},{"id":"t2","title":"Draft the reply","status":"queued"},{"id":"t3","title":"Book the room","status":"done","progress":1}],"currentTaskId":"t1"})";
  for (auto _ : state) benchmark::DoNotOptimize(decodeCommand(line));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decodeUpdateTasksCommand);

// One long array: the cost per task must not grow with the number of tasks.
void decodeUpdateTasksWithManyTasks(benchmark::State& state) {
  std::string line = R"({"type":"updateTasks","tasks":[)";
  for (std::int64_t i = 0; i < state.range(0); ++i)
    line += std::string(i ? "," : "") + R"({"id":"t)" + std::to_string(i) +
            R"(","title":"Draft the reply","status":"queued"})";
  line += "]}";
  for (auto _ : state) benchmark::DoNotOptimize(decodeCommand(line));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(decodeUpdateTasksWithManyTasks)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

void encodeAudioChunkEvent(benchmark::State& state) {
  const auto samples = tone();
  const OutgoingEvent event{.type = HelperEventType::audioChunk,
                            .sessionId = "9f4c2a7e-51b3-4d0c-a8e2-6b1f3c9d7e40",
                            .captureMode = HelperCaptureMode::session,
                            .chunk = base64Encode(std::as_bytes(std::span(samples))),
                            .level = 0.3712890625};
  for (auto _ : state) benchmark::DoNotOptimize(encodeEvent(event));
  state.SetItemsProcessed(state.iterations());
  // Counts base64 characters: 3200 bytes make 1067 groups of four, the last one padded, so 4268
  // per iteration. The benchmark below counts the 3200 raw bytes, so the two byte rates do not
  // compare directly.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(event.chunk->size()));
}
BENCHMARK(encodeAudioChunkEvent);

void base64EncodeAudioChunk(benchmark::State& state) {
  const auto samples = tone();
  for (auto _ : state) benchmark::DoNotOptimize(base64Encode(std::as_bytes(std::span(samples))));
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * 3200);
}
BENCHMARK(base64EncodeAudioChunk);

}  // namespace
}  // namespace brimlet
