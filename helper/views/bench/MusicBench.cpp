#include <benchmark/benchmark.h>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "views/CompactMusicIndicator.h"
#include "views/MusicPlayerView.h"
#include "views/tests/SampleArtwork.h"

namespace brimlet {
namespace {

using platform::ui::HostingView;

// A long track playing with a 600-pixel cover, in a card as wide as the expanded panel's.
struct PlayingCard {
  platform::VirtualMainLoop main;
  OverlayState state;
  std::unique_ptr<HostingView> host;
  PlayingCard() {
    state.nowPlayingTitle = "Clair de Lune";
    state.nowPlayingArtist = "Claude Debussy";
    state.nowPlayingArtwork = sampleArtwork(600);
    state.nowPlayingDuration = 3600;
    state.nowPlayingRate = 1;
    state.nowPlayingIsPlaying = true;
    state.nowPlayingTimestamp = platform::Date::now();
    host = std::make_unique<HostingView>(MusicPlayerView{state, [] {}, [] {}, [] {}},
                                         platform::Size{300, 72}, 2);
    host->observe(state);
    main.loop().advanceBy(platform::seconds(3));  // the glow has come up
  }
};

// One 60 Hz frame of the playing card: the clock moves a frame (every seventh or so brings
// the progress bar's tick, which evaluates the card again) and the frame is drawn.
template <class Draw>
void cardFrames(benchmark::State& bench, Draw draw) {
  PlayingCard card;
  for (auto _ : bench) {
    card.main.loop().advanceBy(platform::seconds(1.0 / 60));
    draw(*card.host);
  }
  bench.counters["elements"] = static_cast<double>(card.host->elementCount());
}

void BM_MusicCardFrame(benchmark::State& bench) {
  cardFrames(bench, [](const HostingView& host) { benchmark::DoNotOptimize(host.displayList()); });
}
BENCHMARK(BM_MusicCardFrame)->Unit(benchmark::kMicrosecond);

void BM_MusicCardFrameRendered(benchmark::State& bench) {
  cardFrames(bench, [](const HostingView& host) { benchmark::DoNotOptimize(host.render()); });
}
BENCHMARK(BM_MusicCardFrameRendered)->Unit(benchmark::kMicrosecond);

// One 60 Hz frame of the dancing indicator: new heights every 0.36 s, springs in between.
template <class Draw>
void indicatorFrames(benchmark::State& bench, Draw draw) {
  platform::VirtualMainLoop main;
  OverlayState state;
  state.nowPlayingIsPlaying = true;
  HostingView host(CompactMusicIndicator{state}, {14, 12}, 2);
  host.observe(state);
  for (auto _ : bench) {
    main.loop().advanceBy(platform::seconds(1.0 / 60));
    draw(host);
  }
}

void BM_MusicIndicatorFrame(benchmark::State& bench) {
  indicatorFrames(bench,
                  [](const HostingView& host) { benchmark::DoNotOptimize(host.displayList()); });
}
BENCHMARK(BM_MusicIndicatorFrame)->Unit(benchmark::kMicrosecond);

void BM_MusicIndicatorFrameRendered(benchmark::State& bench) {
  indicatorFrames(bench, [](const HostingView& host) { benchmark::DoNotOptimize(host.render()); });
}
BENCHMARK(BM_MusicIndicatorFrameRendered)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brimlet
