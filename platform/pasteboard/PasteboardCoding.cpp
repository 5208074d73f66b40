/*
 * Converts pasteboard contents to one-line JSON text and back. The full document and the bare item
 * list share one pair of item converters, so both take the same item shape. Decoding checks that
 * shape level by level, and one wrong part rejects the whole text instead of giving a partial
 * result.
 */
#include "pasteboard/PasteboardCoding.h"

#include <nlohmann/json.hpp>

namespace platform {
namespace {

using nlohmann::json;

json itemsToJson(const std::vector<PasteboardItem>& items) {
  json list = json::array();
  for (const PasteboardItem& item : items) {
    json pairs = json::array();
    for (const auto& r : item.representations()) pairs.push_back(json::array({r.type, r.value}));
    list.push_back(std::move(pairs));
  }
  return list;
}

std::optional<std::vector<PasteboardItem>> itemsFromJson(const json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<PasteboardItem> items;
  items.reserve(list.size());
  for (const json& pairs : list) {
    if (!pairs.is_array()) return std::nullopt;
    std::vector<PasteboardItem::Representation> representations;
    for (const json& pair : pairs) {
      // The size test must come before the indexing, since `[]` on a const array does not check
      // bounds.
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        return std::nullopt;
      representations.push_back({pair[0].get<std::string>(), pair[1].get<std::string>()});
    }
    items.emplace_back(std::move(representations));
  }
  return items;
}

// Values that are not UTF-8 are stored repaired rather than refused.
std::string dump(const json& document) {
  return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string encodePasteboardContents(const PasteboardContents& contents) {
  // The outer braces make an object because each inner pair starts with a string key.
  return dump(json{{"changeCount", contents.changeCount}, {"items", itemsToJson(contents.items)}});
}

std::optional<PasteboardContents> decodePasteboardContents(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value, which then fails `is_object()`.
  // Keys other than the two read here are ignored.
  const json document = json::parse(text, nullptr, false);
  if (!document.is_object() || !document.contains("changeCount") ||
      !document["changeCount"].is_number_integer() || !document.contains("items"))
    return std::nullopt;
  auto items = itemsFromJson(document["items"]);
  if (!items) return std::nullopt;
  return PasteboardContents{document["changeCount"].get<long>(), std::move(*items)};
}

std::string encodePasteboardItems(const std::vector<PasteboardItem>& items) {
  return dump(itemsToJson(items));
}

std::optional<std::vector<PasteboardItem>> decodePasteboardItems(std::string_view text) {
  return itemsFromJson(json::parse(text, nullptr, false));
}

}  // namespace platform
