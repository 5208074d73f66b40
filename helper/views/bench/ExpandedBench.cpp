#include <benchmark/benchmark.h>

#include <string>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "views/ExpandedContentView.h"

namespace brimlet {
namespace {

using platform::ui::HostingView;

// The expanded panel with a playing track, three of today's events, the shelf with a text and
// eight tasks.
struct Panel {
  platform::VirtualMainLoop main;
  OverlayState state;
  HostingView host{ExpandedContentView{state, {}, {}, {}, {}}, {270, 340}, 2};
  explicit Panel(std::string title = "Clair de Lune") {
    state.nowPlayingTitle = std::move(title);
    state.nowPlayingArtist = "Claude Debussy";
    state.nowPlayingDuration = 300;
    state.hasNowPlaying = true;
    for (const char* event : {"Standup", "Design review", "Dentist"})
      state.calendarEvents.modify([&](auto& events) {
        events.push_back({event, event, platform::Date::now(), platform::Date::now(), false, {}});
      });
    std::vector<TaskSummary> tasks;
    for (int i = 0; i < 8; ++i)
      tasks.push_back({std::to_string(i), "Task", i % 2 ? "done" : "running", 0.4});
    state.taskSummaries = tasks;
    state.isShelfActive = true;
    state.shelfItems = {ShelfItem(ShelfItemKind::text("A note"), "A note")};
    host.observe(state);
    host.updateNow();
    main.loop().advanceBy(platform::seconds(2));
  }
};

// A change anywhere in the model, once an iteration (a task's status flips), and what is drawn.
template <class Draw>
void modelChanges(benchmark::State& bench, Panel& panel, Draw draw) {
  bool running = false;
  for (auto _ : bench) {
    running = !running;
    panel.state.taskSummaries.modify(
        [&](auto& tasks) { tasks[1].status = running ? "running" : "done"; });
    panel.host.updateNow();
    draw(panel.host);
  }
}

// A change anywhere in the model: the whole panel evaluates, lays out and draws a display list.
void BM_ExpandedPanelEvaluateLayoutAndDisplayList(benchmark::State& bench) {
  Panel panel;
  modelChanges(bench, panel,
               [](const HostingView& host) { benchmark::DoNotOptimize(host.displayList()); });
  bench.counters["elements"] = static_cast<double>(panel.host.elementCount());
}
BENCHMARK(BM_ExpandedPanelEvaluateLayoutAndDisplayList)->Unit(benchmark::kMicrosecond);

// A title of the given length from a player, as words.
std::string titleOf(std::size_t bytes) {
  std::string title = "Clair de Lune";
  while (title.size() < bytes) title += " Suite bergamasque, L. 75";
  return title;
}

// One 60 Hz frame of the panel with a track playing under a short or a 20 MB title: the clock
// moves a frame (the card's progress bar ticks) and the frame's pixels are drawn.
void BM_ExpandedPanelFrameWithTitle(benchmark::State& bench) {
  Panel panel(titleOf(static_cast<std::size_t>(bench.range(0))));
  panel.state.nowPlayingIsPlaying = true;
  panel.state.nowPlayingRate = 1;
  panel.state.nowPlayingTimestamp = platform::Date::now();
  panel.host.updateNow();
  for (auto _ : bench) {
    panel.main.loop().advanceBy(platform::seconds(1.0 / 60));
    benchmark::DoNotOptimize(panel.host.render());
  }
}
BENCHMARK(BM_ExpandedPanelFrameWithTitle)->Arg(13)->Arg(20 << 20)->Unit(benchmark::kMicrosecond);

// A change elsewhere in the model under a short or a 20 MB title: the panel evaluates (the
// card's body takes the title again), lays out and draws its pixels.
void BM_ExpandedPanelChangeWithTitle(benchmark::State& bench) {
  Panel panel(titleOf(static_cast<std::size_t>(bench.range(0))));
  modelChanges(bench, panel,
               [](const HostingView& host) { benchmark::DoNotOptimize(host.render()); });
}
BENCHMARK(BM_ExpandedPanelChangeWithTitle)->Arg(13)->Arg(20 << 20)->Unit(benchmark::kMicrosecond);

// One keystroke in the open composer: the draft's store, the evaluation, layout and display
// list of the composer.
void BM_ComposerKeystroke(benchmark::State& bench) {
  Panel panel;
  panel.state.hasNowPlaying = false;
  panel.host.updateNow();
  panel.host.click(panel.host.find("askOrbyButton").frame.center());
  panel.main.loop().advanceBy(platform::seconds(2));
  for (auto _ : bench) {
    if (panel.state.askOrbyDraft().size() > 200) panel.state.setAskOrbyDraft("");
    panel.host.typeText("a");
    panel.host.updateNow();
    benchmark::DoNotOptimize(panel.host.displayList());
  }
  bench.counters["elements"] = static_cast<double>(panel.host.elementCount());
}
BENCHMARK(BM_ComposerKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brimlet
