// Feeds arbitrary bytes to the command decoder and to the read/split path, and checks that
// however the bytes are cut into reads, the same lines come out. Also checks that any bytes put
// in an event string still encode to one line of valid JSON.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/CommandDecoder.h"
#include "core/CommandStreamReader.h"
#include "core/EventEncoder.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brimlet;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  (void)decodeCommand(input);

  CommandStreamReader whole;
  const auto expected = whole.consume(input);
  CommandStreamReader pieces;
  std::vector<CommandLineOutcome> outcomes;
  // Read sizes from 1 to 16 bytes, chosen by the bytes themselves.
  for (std::size_t at = 0; at < size;) {
    const std::size_t length = 1 + (data[at] * 7u + at) % 16;
    for (auto& outcome : pieces.consume(input.substr(at, length)))
      outcomes.push_back(std::move(outcome));
    at += length;
  }
  require(outcomes == expected);
  require(pieces.pendingLine() == whole.pendingLine());

  const auto line =
      encodeEvent({.type = HelperEventType::orbyPromptSubmitted, .prompt = std::string(input)});
  require(line.has_value() && line->find('\n') == std::string::npos &&
          nlohmann::json::accept(*line));
  return 0;
}
