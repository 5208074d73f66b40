#include <benchmark/benchmark.h>

#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/Raster.h"

namespace platform::ui {
namespace {

// A task-chip-like row: about ten nodes.
View row(int i, bool running) {
  return HStack(
             4.0,
             {ZStack(
                  {Circle().fill(Color::rgb(0.42, 0.95, 0.56, running ? 0.18 : 0.08)).frame(13, 13),
                   Symbol(running ? "bolt.fill" : "checkmark")
                       .font(Font::system(5, FontWeight::black))}),
              Text("Task " + std::to_string(i)).lineLimit(1), Spacer(1),
              Text(running ? "LIVE" : "")
                  .font(Font::system(6.5, FontWeight::bold, FontDesign::rounded))})
      .padding(EdgeInsets(3, 4, 3, 6))
      .frame({.width = 104, .alignment = Alignment::leading})
      .background(Capsule(CornerStyle::continuous).fill(Color::white(0.03)))
      .overlay(Capsule(CornerStyle::continuous).strokeBorder(Color::white(0.06), 0.5));
}

// About 200 nodes: twelve rows under a header, in the expanded panel's frame.
View panel(int variant) {
  std::vector<View> rows;
  for (int i = 0; i < 12; ++i) rows.push_back(row(i + variant, (i + variant) % 3 == 0));
  return VStack(HorizontalAlignment::leading, 3.0,
                {HStack(4.0, {Symbol("sparkles"), Text("Orby Tasks"), Spacer(0)})
                     .font(Font::system(8.5, FontWeight::medium, FontDesign::rounded))
                     .foregroundStyle(Color::white(0.28)),
                 LazyHGrid({{23}, {23}}, 3, 5, std::move(rows))})
      .padding(EdgeInsets(6, 15, 12, 15))
      .background(RoundedRectangle(18, CornerStyle::continuous).fill(Color::black()))
      .shadow(Color::black(0.4), 10)
      .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top});
}

void BM_EvaluateLayoutAndDisplayListOf200Nodes(benchmark::State& state) {
  VirtualMainLoop main;
  HostingView host(panel(0), {756, 491});
  int variant = 0;
  for (auto _ : state) {
    host.setRootView(panel(++variant % 2));
    host.updateNow();
    benchmark::DoNotOptimize(host.displayList());
  }
  state.counters["nodes"] = static_cast<double>(host.elementCount());
}
BENCHMARK(BM_EvaluateLayoutAndDisplayListOf200Nodes)->Unit(benchmark::kMicrosecond);

void BM_DisplayListOfAStill200NodeTree(benchmark::State& state) {
  VirtualMainLoop main;
  HostingView host(panel(0), {756, 491});
  for (auto _ : state) benchmark::DoNotOptimize(host.displayList());
  state.counters["items"] = static_cast<double>(host.displayList().size());
}
BENCHMARK(BM_DisplayListOfAStill200NodeTree)->Unit(benchmark::kMicrosecond);

void BM_FullRenderOfThePanelAtScale2(benchmark::State& state) {
  VirtualMainLoop main;
  HostingView host(panel(0), {756, 491}, 2);
  for (auto _ : state) benchmark::DoNotOptimize(host.render());
}
BENCHMARK(BM_FullRenderOfThePanelAtScale2)->Unit(benchmark::kMillisecond);

void BM_RasteriseOnly(benchmark::State& state) {
  VirtualMainLoop main;
  HostingView host(panel(0), {756, 491}, 2);
  const DisplayList list = host.displayList();
  for (auto _ : state) benchmark::DoNotOptimize(rasterize(list, {756, 491}, 2));
}
BENCHMARK(BM_RasteriseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::ui
