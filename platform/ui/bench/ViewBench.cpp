#include <benchmark/benchmark.h>

#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "ui/Raster.h"
#include "ui/TextSystem.h"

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
  // The variant moves labels and running rows together: 0 gives Task 0 to 11 with rows 0, 3, 6 and
  // 9 running, 1 gives Task 1 to 12 with rows 2, 5, 8 and 11 running. Both have four running rows,
  // so the work is alike.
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
    // The first pass uses variant 1, because the host already holds variant 0, and later passes
    // alternate, so each one brings a changed tree. Building the panel's values is timed too.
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

// A first frame: the whole display list rasterised into a fresh bitmap, nothing cached.
void BM_FullRenderOfThePanelAtScale2(benchmark::State& state) {
  VirtualMainLoop main;
  HostingView host(panel(0), {756, 491}, 2);
  // The list is requested inside the loop and so is timed along with the rasterising;
  // BM_RasteriseOnly leaves that part out.
  for (auto _ : state) benchmark::DoNotOptimize(rasterize(host.displayList(), {756, 491}, 2));
}
BENCHMARK(BM_FullRenderOfThePanelAtScale2)->Unit(benchmark::kMillisecond);

// A view that swings its opacity for ever once it appears.
struct Pulsing {
  View content;
  View body() const {
    // The first evaluation sees false and gives 0.4. The store made on appearing then changes the
    // value the animation is bound to, and that change starts the endless swing.
    const auto on = localState(false);
    return content.opacity(on() ? 1.0 : 0.4)
        .animation(Animation::easeInOut(1.1).repeatForever(true), on())
        .onAppear([on] { on.set(true); });
  }
};

// One animation frame of `root` and its render.
void frames(benchmark::State& state, View root) {
  VirtualMainLoop main;
  HostingView host(std::move(root), {756, 491}, 2);
  // Lets the store from onAppear take effect, so that the pulse is running, and the render after
  // it keeps the first picture out of the timed frames.
  main.loop().runUntilIdle();
  host.render();
  std::uint64_t pixels = 0;
  for (auto _ : state) {
    main.loop().advanceBy(seconds(1.0 / 60));
    benchmark::DoNotOptimize(host.render());
    pixels += host.lastRenderedPixels();
  }
  // The sum over all passes is divided by their number, which gives the mean pixels redrawn per
  // frame.
  state.counters["pixels"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}

// The panel is still but for a task chip's pulsing halo.
void BM_PulseFrameOnAStillPanel(benchmark::State& state) {
  const View halo = Circle().fill(Color::rgb(0.42, 0.95, 0.56, 0.18)).frame(13, 13);
  // The pulse is a sibling laid over the panel, not a wrapper around it, so the panel's own
  // opacity stays fixed.
  frames(state, ZStack(Alignment::topLeading, {panel(0), View(Pulsing{halo}).offset(30, 40)}));
}
BENCHMARK(BM_PulseFrameOnAStillPanel)->Unit(benchmark::kMicrosecond);

ImageRef artwork(int side) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side * side * 4));
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    // With i / 4 as the pixel's number, red follows that number and green its row. At side 600,
    // pixel 1000 gets red 1000 % 251 = 247 and green 1000 / 600 = 1.
    rgba[i] = static_cast<std::uint8_t>(i / 4 % 251);
    rgba[i + 1] = static_cast<std::uint8_t>(i / 4 / static_cast<std::size_t>(side) % 253);
    rgba[i + 2] = 128;
    rgba[i + 3] = 255;
  }
  return std::make_shared<const Image>(side, side, std::move(rgba));
}

// A now-playing card, its 600-pixel artwork drawn at 48 points with high interpolation, the
// whole card fading in and out (so every frame redraws the artwork).
void BM_ArtworkCardFrame(benchmark::State& state) {
  const View card =
      HStack(10.0,
             {ImageView(artwork(600),
                        {.resizable = true, .interpolation = ImageOptions::Interpolation::high})
                  .frame(48, 48)
                  .clipShape(RoundedRectangle(10, CornerStyle::continuous)),
              VStack(HorizontalAlignment::leading, 2.0,
                     {Text("Song title").font(Font::system(11, FontWeight::semibold)),
                      Text("Artist").font(Font::system(10)).foregroundStyle(Color::white(0.6)),
                      Capsule().fill(Color::white(0.3)).frame(120, 3)}),
              Spacer(0)})
          .padding(10)
          .frame(260, 68)
          .background(RoundedRectangle(16, CornerStyle::continuous).fill(Color::black()));
  frames(state, View(Pulsing{card}).frame({.maxWidth = infinity, .maxHeight = infinity}));
}
BENCHMARK(BM_ArtworkCardFrame)->Unit(benchmark::kMicrosecond);

void BM_RasteriseOnly(benchmark::State& state) {
  VirtualMainLoop main;
  HostingView host(panel(0), {756, 491}, 2);
  const DisplayList list = host.displayList();
  for (auto _ : state) benchmark::DoNotOptimize(rasterize(list, {756, 491}, 2));
}
BENCHMARK(BM_RasteriseOnly)->Unit(benchmark::kMillisecond);

// One of three sibling sections of four task rows, with a view state of its own.
struct TaskRowsSection {
  int index;
  std::optional<State<bool>>* highlight;  // where the section hands out its state
  View body() const {
    auto highlighted = localState(false);
    // Each evaluation writes the handle out again; a section given a null pointer keeps its state
    // to itself.
    if (highlight) *highlight = highlighted;
    std::vector<View> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(row(index * 4 + i, highlighted() && i == 0));
    return VStack(HorizontalAlignment::leading, 3.0, std::move(rows));
  }
};

void BM_LocalStateChangeInOneOfThreeSiblings(benchmark::State& state) {
  VirtualMainLoop main;
  std::optional<State<bool>> highlight;
  HostingView host(HStack(10.0, {TaskRowsSection{0, &highlight}, TaskRowsSection{1, nullptr},
                                 TaskRowsSection{2, nullptr}}),
                   {756, 491});
  for (auto _ : state) {
    // Dereferencing at once relies on the first section's body having run while the host was
    // constructed. Flipping the value makes every pass a real change.
    highlight->set(!(*highlight)());
    host.updateNow();
  }
  state.counters["nodes"] = static_cast<double>(host.elementCount());
}
BENCHMARK(BM_LocalStateChangeInOneOfThreeSiblings)->Unit(benchmark::kMicrosecond);

// A 20 MB title on one line of a card, measured as each layout does: of words, of digits only
// and of emoji only (neither of which sets its paragraph's direction).
void BM_MeasureA20MBTitle(benchmark::State& state) {
  static const char* const kUnits[] = {"Suite bergamasque ", "12 34 ",
                                       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 "};
  const std::string unit = kUnits[state.range(0)];
  std::string title;
  while (title.size() < (20u << 20)) title += unit;
  const Font font = Font::system(11.5, FontWeight::semibold, FontDesign::rounded);
  for (auto _ : state)
    benchmark::DoNotOptimize(TextSystem::shared().measure(title, font, 120.0, 1));
}
BENCHMARK(BM_MeasureA20MBTitle)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::ui
