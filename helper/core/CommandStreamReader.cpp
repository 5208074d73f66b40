/*
 * Joins the pieces of a byte stream into lines and decodes each finished line, keeping the
 * unfinished rest in pending_ between calls.
 */
#include "core/CommandStreamReader.h"

#include "core/CommandDecoder.h"
#include "core/TextTrim.h"
#include "core/Utf8Text.h"

namespace brimlet {
namespace {

void interpretLine(std::string_view line, std::vector<CommandLineOutcome>& out) {
  const auto trimmed = trimWhitespaceAndNewlines(line);
  if (trimmed.empty()) return;
  if (auto command = decodeCommand(trimmed))
    out.emplace_back(std::move(*command));
  else
    out.emplace_back(UndecodableLine{boundedForLog(trimmed)});
}

}  // namespace

std::vector<CommandLineOutcome> CommandStreamReader::consume(std::string_view bytes) {
  std::vector<CommandLineOutcome> outcomes;
  auto lineFeed = bytes.find('\n');
  if (lineFeed == std::string_view::npos) {
    pending_.append(bytes);
    return outcomes;
  }
  // Only the new bytes are searched, so a long line arriving in many reads costs linear time.
  pending_.append(bytes.substr(0, lineFeed));
  // The kept start and the first stretch of new bytes make one line here; later lines in the same
  // read are interpreted straight from `bytes` without a copy.
  interpretLine(pending_, outcomes);
  pending_.clear();
  auto lineStart = lineFeed + 1;
  while ((lineFeed = bytes.find('\n', lineStart)) != std::string_view::npos) {
    interpretLine(bytes.substr(lineStart, lineFeed - lineStart), outcomes);
    lineStart = lineFeed + 1;
  }
  // When the read ends with a line feed, this leaves pending_ empty.
  pending_.assign(bytes.substr(lineStart));
  return outcomes;
}

}  // namespace brimlet
