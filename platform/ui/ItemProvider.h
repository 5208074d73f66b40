#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

using Bytes = std::vector<std::uint8_t>;

// What a provider hands over for a type: a block of bytes, or an object that is not one (the
// platform may hand over live objects; the system ignores those).
struct ProvidedItem {
  enum class Kind { data, object };
  Kind kind = Kind::data;
  Bytes bytes;
  std::string description;  // for objects
};

// Type identifiers the drag and drop code speaks.
namespace types {
inline constexpr std::string_view fileURL = "public.file-url";
inline constexpr std::string_view url = "public.url";
inline constexpr std::string_view utf8PlainText = "public.utf8-plain-text";
inline constexpr std::string_view plainText = "public.plain-text";
inline constexpr std::string_view text = "public.text";
inline constexpr std::string_view png = "public.png";
}  // namespace types

// Whether `type` is `parent` or one of its refinements (a file URL is a URL, UTF-8 text is
// plain text is text).
bool typeConforms(std::string_view type, std::string_view parent);

using ItemCompletion = std::function<void(std::optional<ProvidedItem>)>;

// The items of one dragged thing, by type identifier, as the platform's item provider: the
// receiver asks which types it has and loads one of them. A load completes later on a
// background queue, never inside `loadItem`. The provider is an immutable value once built;
// any thread may load from it.
class ItemProvider {
 public:
  ItemProvider& registerData(std::string type, Bytes bytes);
  ItemProvider& registerObject(std::string type, std::string description);
  // A type the provider announces but fails to load (the completion gets nothing).
  ItemProvider& registerFailingType(std::string type);
  // A type whose item the dragging side delivers itself: `loadHandler` runs on the background
  // queue at each load and calls the completion it gets once, then or later, from any thread
  // (a file promised by another application arrives when it is written).
  ItemProvider& registerLoadHandler(std::string type,
                                    std::function<void(ItemCompletion)> loadHandler);

  bool hasItemConformingTo(std::string_view type) const;
  std::vector<std::string> registeredTypes() const;
  void loadItem(std::string_view type, ItemCompletion completion) const;

 private:
  struct Entry {
    std::string type;
    std::optional<ProvidedItem> item;
    std::function<void(ItemCompletion)> loadHandler;  // when set, it delivers the item
  };
  std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
};

// Blocks until every load started so far has completed (tests use it before running the main
// loop so completions have posted their results).
void drainItemLoads();

}  // namespace platform::ui
