/*
 * Keeps the representations of a dragged item in the order they were registered and loads them on
 * one serial queue. Lookups go by conformance, so asking for a general type can find a more
 * specific entry, and the first match wins. Copies of a provider share one entry list.
 */
#include "ui/ItemProvider.h"

#include "runloop/SerialQueue.h"

namespace platform::ui {
namespace {

SerialQueue& loadQueue() {
  // Created at first use and shared by all providers, which lets drainItemLoads wait on a single
  // queue.
  static SerialQueue queue("ItemProvider.load");
  return queue;
}

// One step up the hierarchy. Types not listed, such as PNG, have no parent and conform only to
// themselves.
std::string_view parentOf(std::string_view type) {
  if (type == types::fileURL) return types::url;
  if (type == types::utf8PlainText) return types::plainText;
  if (type == types::plainText) return types::text;
  return {};
}

}  // namespace

bool typeConforms(std::string_view type, std::string_view parent) {
  // UTF-8 text asked for as text climbs through plain text to a match; the reverse climb ends at
  // once with false.
  for (std::string_view t = type; !t.empty(); t = parentOf(t))
    if (t == parent) return true;
  return false;
}

ItemProvider& ItemProvider::registerData(std::string type, Bytes bytes) {
  entries_->push_back(
      {std::move(type), ProvidedItem{ProvidedItem::Kind::data, std::move(bytes), {}}, {}});
  return *this;
}

ItemProvider& ItemProvider::registerObject(std::string type, std::string description) {
  entries_->push_back(
      {std::move(type), ProvidedItem{ProvidedItem::Kind::object, {}, std::move(description)}, {}});
  return *this;
}

ItemProvider& ItemProvider::registerFailingType(std::string type) {
  entries_->push_back({std::move(type), std::nullopt, {}});
  return *this;
}

ItemProvider& ItemProvider::registerLoadHandler(std::string type,
                                                std::function<void(ItemCompletion)> loadHandler) {
  entries_->push_back({std::move(type), std::nullopt, std::move(loadHandler)});
  return *this;
}

bool ItemProvider::hasItemConformingTo(std::string_view type) const {
  for (const auto& e : *entries_)
    if (typeConforms(e.type, type)) return true;
  return false;
}

std::vector<std::string> ItemProvider::registeredTypes() const {
  std::vector<std::string> out;
  for (const auto& e : *entries_) out.push_back(e.type);
  return out;
}

void ItemProvider::loadItem(std::string_view type, ItemCompletion completion) const {
  const Entry* found = nullptr;
  for (const auto& e : *entries_) {
    if (typeConforms(e.type, type)) {
      found = &e;
      break;
    }
  }
  if (found && found->loadHandler) {
    // The task holds its own copy of the handler, so the load does not need the provider to stay
    // alive.
    loadQueue().async([handler = found->loadHandler, completion = std::move(completion)]() mutable {
      handler(std::move(completion));
    });
    return;
  }
  // An unknown type and a failing one both end here with no item, so the completion still runs, on
  // the queue.
  loadQueue().async(
      [item = found ? found->item : std::nullopt, completion = std::move(completion)]() mutable {
        completion(std::move(item));
      });
}

void drainItemLoads() {
  loadQueue().drain();
}

}  // namespace platform::ui
