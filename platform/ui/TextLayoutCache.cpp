/*
 * Owns a reference to each kept layout and a running byte estimate, both given up together when
 * everything is cleared.
 */
#include "ui/TextLayoutCache.h"

#include <pango/pango.h>

namespace platform::ui {

TextLayoutCache::~TextLayoutCache() {
  clear();
}

PangoLayout* TextLayoutCache::find(ValueKey key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.layout;
}

void TextLayoutCache::insert(ValueKey key, PangoLayout* layout, std::size_t textBytes) {
  const std::size_t bytes = estimatedBytes(textBytes);
  // Clearing comes before the insertion, so a text over the byte bound by itself is still kept,
  // until the next insertion.
  if (entries_.size() >= kMostLayouts || bytes_ + bytes > kMostBytes) clear();
  entries_.emplace(key, Entry{layout, bytes});
  bytes_ += bytes;
}

void TextLayoutCache::clear() {
  for (auto& [key, entry] : entries_) g_object_unref(entry.layout);
  entries_.clear();
  bytes_ = 0;
}

}  // namespace platform::ui
