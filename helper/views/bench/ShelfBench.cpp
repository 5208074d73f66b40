#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/OverlayState.h"
#include "runloop/RunLoop.h"
#include "ui/HostingView.h"
#include "views/ShelfSectionView.h"

namespace brimlet {
namespace {

namespace fs = std::filesystem;
using platform::ui::HostingView;

// The shelf with six file tiles of six types, none of them a picture, so every tile shows its
// file's icon.
struct Shelf {
  fs::path dir;
  platform::VirtualMainLoop main;
  OverlayState state;
  HostingView host{ShelfSectionView{state}, {300, 80}, 2};
  Shelf() {
    std::string pattern = (fs::temp_directory_path() / "shelf-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    std::vector<ShelfItem> items;
    for (const char* name :
         {"notes.txt", "data.csv", "song.mp3", "archive.zip", "page.html", "script.sh"}) {
      std::ofstream(dir / name) << "x\n";
      items.emplace_back(
          ShelfItemKind::file(*platform::Url::fileURLWithPath((dir / name).string())), name);
    }
    state.isShelfActive = true;
    state.shelfItems = items;
    host.observe(state);
    host.updateNow();
    main.loop().advanceBy(platform::seconds(2));
  }
  ~Shelf() { fs::remove_all(dir); }
};

// A change of the model: the section and its six tiles evaluate (each asking for its file's
// icon), lay out and draw a display list.
void BM_ShelfOfFileTilesEvaluateLayoutAndDisplayList(benchmark::State& bench) {
  Shelf shelf;
  for (auto _ : bench) {
    shelf.state.shelfItems.modify([](auto&) {});
    shelf.host.updateNow();
    benchmark::DoNotOptimize(shelf.host.displayList());
  }
  bench.counters["elements"] = static_cast<double>(shelf.host.elementCount());
}
BENCHMARK(BM_ShelfOfFileTilesEvaluateLayoutAndDisplayList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brimlet
