// The overlay's first appearance: from a "show" (the panel made, the model changed, the panel
// presented) to the first frame's pixels. The first measurement in the process is cold (the
// view layer's fonts and caches load then); the ones after it are warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "appkit/WindowHostingView.h"
#include "core/OverlayState.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "runloop/RunLoop.h"
#include "views/NotchOverlayPanel.h"
#include "views/OverlayRootView.h"

namespace brimlet {
namespace {

using Clock = std::chrono::steady_clock;

// One showing of a fresh panel in `phase`, timed up to its first frame's pixels.
double showToFirstFrame(OverlayPhase phase) {
  platform::VirtualMainLoop main;
  platform::fixtures::TemporaryDesktop desktop;
  OverlayState state;
  const auto start = Clock::now();
  NotchOverlayPanel panel(OverlayRootView{state, {}}, state);
  state.show("S", OverlayIntent::typeText);
  if (phase == OverlayPhase::processing) state.setProcessing();
  panel.present();
  main.loop().runUntilIdle();
  const auto pixels = panel.host().hostingView().render();
  benchmark::DoNotOptimize(pixels);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Compact draws the black notch only; processing draws the eyes, a title and the dots.
void firstShowToFirstFrame(benchmark::State& state) {
  const auto phase = static_cast<OverlayPhase>(state.range(0));
  for (auto _ : state) state.SetIterationTime(showToFirstFrame(phase));
}
BENCHMARK(firstShowToFirstFrame)
    ->Arg(static_cast<int>(OverlayPhase::processing))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Name("firstShowToFirstFrame/cold/processing");
BENCHMARK(firstShowToFirstFrame)
    ->Arg(static_cast<int>(OverlayPhase::compact))
    ->Arg(static_cast<int>(OverlayPhase::processing))
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Name("firstShowToFirstFrame/warm");

}  // namespace
}  // namespace brimlet
