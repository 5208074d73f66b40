/*
 * Keeps an item's representations as an ordered list that is searched linearly by type, so order
 * survives and lookup returns the first match.
 */
#include "pasteboard/Pasteboard.h"

#include <algorithm>

namespace platform {

PasteboardItem::PasteboardItem(std::vector<Representation> representations)
    : representations_(std::move(representations)) {}

PasteboardItem PasteboardItem::forURL(const Url& url) {
  PasteboardItem item;
  item.setString(url.isFileURL() ? kPasteboardTypeFileURL : kPasteboardTypeURL,
                 url.absoluteString());
  return item;
}

// Replaces the value in place when the type is present, so the type keeps its position; otherwise
// appends it. Setting "a", "b", then "a" again leaves two entries, "a" first. The constructor, by
// contrast, takes its list as given, repeated types included.
void PasteboardItem::setString(std::string_view type, std::string value) {
  const auto existing = std::find_if(representations_.begin(), representations_.end(),
                                     [&](const Representation& r) { return r.type == type; });
  if (existing != representations_.end())
    existing->value = std::move(value);
  else
    representations_.push_back({std::string(type), std::move(value)});
}

std::optional<std::string> PasteboardItem::stringForType(std::string_view type) const {
  for (const Representation& r : representations_)
    if (r.type == type) return r.value;
  return std::nullopt;
}

std::vector<std::string> PasteboardItem::types() const {
  std::vector<std::string> types;
  for (const Representation& r : representations_) types.push_back(r.type);
  return types;
}

}  // namespace platform
