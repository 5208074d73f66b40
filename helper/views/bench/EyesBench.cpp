#include <benchmark/benchmark.h>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "views/OrbyEyesView.h"

namespace brimlet {
namespace {

using platform::ui::HostingView;

// The eyes as the alive island hosts them, at the backing scale of a notched screen.
struct Eyes {
  platform::VirtualMainLoop main;
  OverlayState state;
  HostingView host{OrbyEyesView(state), {40, 24}, 2};
  Eyes() { host.observe(state); }
};

// A pointer move: the driver stores a new gaze, the eyes evaluate and lay out, and the first
// frame of the gaze spring is drawn into a display list.
void BM_EyesGazeChange(benchmark::State& bench) {
  Eyes eyes;
  double x = 0;
  for (auto _ : bench) {
    x = x > 0.5 ? -0.5 : x + 0.01;
    eyes.state.orbyEyeOffset = platform::Point{x, 0.2};
    eyes.host.updateNow();
    benchmark::DoNotOptimize(eyes.host.displayList());
  }
  bench.counters["elements"] = static_cast<double>(eyes.host.elementCount());
}
BENCHMARK(BM_EyesGazeChange)->Unit(benchmark::kMicrosecond);

// One 60 Hz frame while a blink eases: the clock moves a frame, the host samples its
// animations and `draw` makes the frame. A new blink starts (untimed) each time the last one
// has finished.
template <class Draw>
void blinkFrames(benchmark::State& bench, Draw draw) {
  Eyes eyes;
  bool closed = false;
  for (auto _ : bench) {
    if (!eyes.host.isAnimating()) {
      bench.PauseTiming();
      closed = !closed;
      eyes.state.orbyBlinkProgress = closed ? 0.06 : 1.0;
      eyes.host.updateNow();
      bench.ResumeTiming();
    }
    eyes.main.loop().advanceBy(platform::seconds(1.0 / 60));
    draw(eyes.host);
  }
}

void BM_EyesBlinkFrame(benchmark::State& bench) {
  blinkFrames(bench, [](const HostingView& host) { benchmark::DoNotOptimize(host.displayList()); });
}
BENCHMARK(BM_EyesBlinkFrame)->Unit(benchmark::kMicrosecond);

// The same frame down to its pixels at scale 2.
void BM_EyesBlinkFrameRendered(benchmark::State& bench) {
  blinkFrames(bench, [](const HostingView& host) { benchmark::DoNotOptimize(host.render()); });
}
BENCHMARK(BM_EyesBlinkFrameRendered)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brimlet
