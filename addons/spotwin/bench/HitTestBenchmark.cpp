// The hit test's scan over window lists of growing length, held in memory: the cost per call
// should grow linearly with the number of windows.
#include <benchmark/benchmark.h>

#define SPOTWIN_CORE_ONLY
#include "spotwin_mac.cpp"

namespace {

ws::WindowInfoList MakeWindows(int count) {
  ws::WindowInfoList windows;
  for (int i = 0; i < count; ++i) {
    // Windows tile a 1512 × 982 screen; each is listed with every key the scan reads.
    nlohmann::json info = {
        {"kCGWindowNumber", 1000 + i},
        {"kCGWindowOwnerPID", 500 + i % 7},
        {"kCGWindowOwnerName", "App " + std::to_string(i % 7)},
        {"kCGWindowName", "Document " + std::to_string(i)},
        {"kCGWindowLayer", i % 5 == 0 ? 3 : 0},
        {"kCGWindowAlpha", 1.0},
        {"kCGWindowBounds",
         {{"X", (i * 37) % 1200}, {"Y", (i * 53) % 700}, {"Width", 300}, {"Height", 200}}}};
    windows.push_back(PropertyValue::fromDescription(info));
  }
  return windows;
}

DisplayList OneDisplay() {
  DisplayInfo display{};
  display.frameTopLeft = Rect(0, 0, 1512, 982);
  display.frameBottomLeft = Rect(0, 0, 1512, 982);
  display.boundsPx = Rect(0, 0, 1512, 982);
  display.scale = display.backingScale = display.boundsScale = 1;
  display.originTopY = 982;
  return {display};
}

void BM_ScanForHit(benchmark::State& state) {
  const auto windows = MakeWindows(static_cast<int>(state.range(0)));
  const auto displays = OneDisplay();
  PidSet excluded;
  excluded.assign({503});
  const Point point{700, 400};
  for (auto _ : state) {
    auto scan = ScanForHit(windows, displays, point, point, excluded, false);
    benchmark::DoNotOptimize(scan);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScanForHit)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN);

}  // namespace
