#include <benchmark/benchmark.h>

#include <string>

#include "services/ShelfDrop.h"

namespace brimlet {
namespace {

// A dropped text made into its kind and name: the bytes checked as UTF-8, kept whole, and
// named by their first 30 characters.
void BM_TextDropDecoded(benchmark::State& bench) {
  std::string text;
  while (text.size() < static_cast<std::size_t>(bench.range(0)))
    text += "Lorem ipsum dolor sit amet, \xE0\xB8\x81\xE0\xB8\xB4 caf\x65\xCC\x81. ";
  const platform::ui::ProvidedItem item{
      platform::ui::ProvidedItem::Kind::data, platform::ui::Bytes(text.begin(), text.end()), {}};
  for (auto _ : bench)
    benchmark::DoNotOptimize(decodeShelfDrop(platform::ui::types::utf8PlainText, item));
}
BENCHMARK(BM_TextDropDecoded)->Arg(100)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brimlet
