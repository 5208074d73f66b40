// The hit test's scan over window lists of growing length, held in memory, and the reading of
// the descriptions a call starts with (many windows, many screens): the cost per call should
// grow linearly with the number of windows or screens.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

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

// A desktop-state folder of the benchmark's own, removed at exit.
const std::filesystem::path& BenchmarkDesktop() {
  static const std::filesystem::path dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "spotwin-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    ::setenv("PLATFORM_DESKTOP_DIR", pattern.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(BenchmarkDesktop(), ignored);
    });
    return std::filesystem::path(pattern);
  }();
  return dir;
}

void Describe(const char* name, const nlohmann::json& description) {
  std::ofstream(BenchmarkDesktop() / name, std::ios::trunc) << description.dump();
}

void BM_ReadWindowList(benchmark::State& state) {
  nlohmann::json windows = nlohmann::json::array();
  for (int i = 0; i < state.range(0); ++i)
    windows.push_back(
        {{"kCGWindowNumber", 1000 + i},
         {"kCGWindowOwnerPID", 500 + i % 7},
         {"kCGWindowLayer", 0},
         {"kCGWindowBounds", {{"X", i % 1200}, {"Y", i % 700}, {"Width", 300}, {"Height", 200}}}});
  Describe("windows.json", {{"windows", windows}});
  for (auto _ : state)
    benchmark::DoNotOptimize(ws::copyWindowInfo(
        ws::kListOptionOnScreenOnly | ws::kListExcludeDesktopElements, ws::kNullWindowId));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadWindowList)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_BuildDisplayList(benchmark::State& state) {
  nlohmann::json screens = nlohmann::json::array();
  for (int i = 0; i < state.range(0); ++i)
    screens.push_back(
        {{"frame", {1512 * i, 0, 1512, 982}}, {"backingScale", 2}, {"screenNumber", i + 1}});
  Describe("screens.json", {{"screens", screens}});
  for (auto _ : state) benchmark::DoNotOptimize(BuildDisplayInfoList());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildDisplayList)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
