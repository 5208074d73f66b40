#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pasteboard/Pasteboard.h"

namespace platform {

// What a pasteboard holds.
struct PasteboardContents {
  long changeCount = 0;
  std::vector<PasteboardItem> items;
};

// The stored form of a pasteboard, JSON:
//   {"changeCount": 3, "items": [[["public.file-url", "file:///tmp/a"]], ...]}
// each item a list of [type, value] pairs in order. Any thread.
std::string encodePasteboardContents(const PasteboardContents& contents);
// None when `text` is not such a document.
std::optional<PasteboardContents> decodePasteboardContents(std::string_view text);

// The items part alone, as the pasteboard tool takes and prints it.
std::string encodePasteboardItems(const std::vector<PasteboardItem>& items);
std::optional<std::vector<PasteboardItem>> decodePasteboardItems(std::string_view text);

}  // namespace platform
