// pasteboard-tool: reads and sets the general pasteboard from the command line, for tests and
// for looking at what a program left there.
//
//   pasteboard-tool dump          prints {"changeCount": N, "items": [[[type, value], ...], ...]}
//   pasteboard-tool write ITEMS   clears the pasteboard and writes ITEMS, JSON as dump prints
//                                 them: [[["public.utf8-plain-text", "hello"]], ...]

#include <cstdio>
#include <cstring>

#include "pasteboard/Pasteboard.h"
#include "pasteboard/PasteboardCoding.h"
#include "pasteboard/PasteboardStore.h"

namespace {

int usage() {
  std::fputs("usage: pasteboard-tool dump | pasteboard-tool write ITEMS-JSON\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "dump") == 0) {
    const auto contents = platform::PasteboardStore("general").read();
    std::printf("%s\n", platform::encodePasteboardContents(contents).c_str());
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "write") == 0) {
    const auto items = platform::decodePasteboardItems(argv[2]);
    if (!items) {
      std::fputs("pasteboard-tool: ITEMS must be a list of lists of [type, value] pairs\n", stderr);
      return 2;
    }
    auto& pasteboard = platform::Pasteboard::general();
    pasteboard.clearContents();
    if (pasteboard.writeItems(*items)) return 0;
    std::fputs("pasteboard-tool: the pasteboard refused the write\n", stderr);
    return 1;
  }
  return usage();
}
