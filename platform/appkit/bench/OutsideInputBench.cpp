#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "appkit/EventMonitor.h"
#include "appkit/InputLine.h"
#include "appkit/OutsideInput.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

void parseAClick(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseInputLine("click 756.5 12", 982));
}
BENCHMARK(parseAClick);

// One line appended to the input file until its event reaches a monitor on the main loop:
// the file notification, the reader thread, the main queue and the routing.
void appendedLineToDeliveredEvent(benchmark::State& state) {
  VirtualMainLoop main;
  fixtures::TemporaryDesktop desktop;
  int delivered = 0;
  const auto monitor =
      addGlobalMonitorForEvents(kEventMaskMouseMoved, [&](const Event&) { ++delivered; });
  OutsideInput input;
  const int fd = ::open(OutsideInput::inputFile().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  const std::string line = "move 2000 10\n";
  for (auto _ : state) {
    const int before = delivered;
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      state.SkipWithError("write failed");
      break;
    }
    main.loop().runUntil([&] { return delivered > before; });
  }
  ::close(fd);
  if (monitor) removeMonitor(*monitor);
}
BENCHMARK(appendedLineToDeliveredEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
