/*
 * Implements the pasteboard as a thin layer over a store looked up by name, keeping no items in
 * memory. Clearing records the new change count as owned, and each write compares it with the
 * stored count inside the same update, so no other clear can slip in between check and change.
 * Reads go straight to the store and need no ownership.
 */
#include "pasteboard/Pasteboard.h"

#include <algorithm>

#include "pasteboard/PasteboardStore.h"
#include "runloop/Check.h"

namespace platform {
namespace {

bool isValidName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
  });
}

}  // namespace

Pasteboard& Pasteboard::general() {
  static Pasteboard general("general");
  return general;
}

Pasteboard::Pasteboard(std::string name) : name_(std::move(name)) {
  PLATFORM_CHECK(isValidName(name_));
}

long Pasteboard::changeCount() const {
  return PasteboardStore(name_).read().changeCount;
}

long Pasteboard::clearContents() {
  const std::lock_guard guard(mutex_);
  const PasteboardStore store(name_);
  long cleared = 0;
  const bool stored = store.update([&](PasteboardContents& contents) {
    contents.items.clear();
    cleared = ++contents.changeCount;
    return true;
  });
  // Nothing was stored, so the incremented count is discarded and any earlier ownership stays as
  // it was.
  if (!stored) return store.read().changeCount;
  ownedChangeCount_ = cleared;
  return cleared;
}

bool Pasteboard::writeItems(const std::vector<PasteboardItem>& items) {
  const std::lock_guard guard(mutex_);
  // Never cleared through this object, so it owns nothing and may not write.
  if (!ownedChangeCount_) return false;
  return PasteboardStore(name_).update([&](PasteboardContents& contents) {
    if (contents.changeCount != *ownedChangeCount_) return false;  // cleared by somebody else
    contents.items.insert(contents.items.end(), items.begin(), items.end());
    return true;
  });
}

bool Pasteboard::writeFileURLs(const std::vector<Url>& urls) {
  std::vector<PasteboardItem> items;
  items.reserve(urls.size());
  for (const Url& url : urls) items.push_back(PasteboardItem::forURL(url));
  // The lock is left to this call: the mutex is not recursive, so holding it here would deadlock.
  return writeItems(items);
}

bool Pasteboard::setString(std::string_view type, std::string_view value) {
  const std::lock_guard guard(mutex_);
  if (!ownedChangeCount_) return false;
  return PasteboardStore(name_).update([&](PasteboardContents& contents) {
    if (contents.changeCount != *ownedChangeCount_) return false;
    if (contents.items.empty()) contents.items.emplace_back();
    contents.items.front().setString(type, std::string(value));
    return true;
  });
}

std::vector<PasteboardItem> Pasteboard::items() const {
  return PasteboardStore(name_).read().items;
}

std::optional<std::string> Pasteboard::stringForType(std::string_view type) const {
  const std::vector<PasteboardItem> all = items();
  // Only the first item is consulted, so a type present solely on a later item is not found.
  if (all.empty()) return std::nullopt;
  return all.front().stringForType(type);
}

}  // namespace platform
