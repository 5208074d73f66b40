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
  while (!bytes.empty()) {
    // Only the new bytes are searched, so a long line arriving in many reads costs linear time.
    const auto lineFeed = bytes.find('\n');
    const bool ends = lineFeed != std::string_view::npos;
    const auto segment = bytes.substr(0, lineFeed);
    if (!skippingLine_ && pending_.size() + segment.size() > maxLineBytes_) {
      outcomes.emplace_back(OverlongLine{maxLineBytes_});
      skippingLine_ = true;
      emptyPendingLine();
    }
    if (!skippingLine_) {
      if (!ends) {
        pending_.append(segment);
      } else if (pending_.empty()) {
        interpretLine(segment, outcomes);  // a line inside one read is not copied
      } else {
        pending_.append(segment);
        interpretLine(pending_, outcomes);
        emptyPendingLine();
      }
    }
    if (!ends) break;
    skippingLine_ = false;
    bytes.remove_prefix(lineFeed + 1);
  }
  return outcomes;
}

void CommandStreamReader::emptyPendingLine() {
  // A read's worth of room is kept; what a long line took is given back.
  constexpr std::size_t kKeptCapacity = 64 * 1024;
  if (pending_.capacity() > kKeptCapacity)
    std::string().swap(pending_);
  else
    pending_.clear();
}

}  // namespace brimlet
