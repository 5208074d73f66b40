#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "url/Url.h"

namespace platform {

// Uniform type identifiers of the representations the system puts on pasteboards.
inline constexpr std::string_view kPasteboardTypeFileURL = "public.file-url";
inline constexpr std::string_view kPasteboardTypeURL = "public.url";
inline constexpr std::string_view kPasteboardTypeString = "public.utf8-plain-text";

// One item on a pasteboard: string representations, each under a type, in the order they were
// set. Values; any thread.
class PasteboardItem {
 public:
  struct Representation {
    std::string type;
    std::string value;
    bool operator==(const Representation&) const = default;
  };

  PasteboardItem() = default;
  explicit PasteboardItem(std::vector<Representation> representations);

  // A URL as the pasteboard writes URL objects: a file URL under "public.file-url", any other
  // under "public.url", the value being the URL's absolute string.
  static PasteboardItem forURL(const Url& url);

  // Sets the representation of `type`, replacing the one already there.
  void setString(std::string_view type, std::string value);
  std::optional<std::string> stringForType(std::string_view type) const;
  std::vector<std::string> types() const;
  const std::vector<Representation>& representations() const { return representations_; }

  bool operator==(const PasteboardItem&) const = default;

 private:
  std::vector<Representation> representations_;
};

// A named pasteboard shared by every process of the user, kept in the desktop-state folder
// (`desktopStateDir()`): each change is written atomically under a file lock, so readers
// always see a whole state, and concurrent writers in several processes never lose one
// another's changes.
//
// Writing follows the platform's ownership rule: `clearContents()` empties the pasteboard,
// bumps its change count and makes this object its owner; the writes that follow
// (`writeItems`, `writeFileURLs`, `setString`) succeed only while nobody has cleared it
// since. A write also fails when the store cannot be written. Any thread.
//
//   auto& pasteboard = platform::Pasteboard::general();
//   pasteboard.clearContents();
//   pasteboard.setString(platform::kPasteboardTypeString, "copied text");
class Pasteboard {
 public:
  // The general pasteboard (copy and paste). One object per process.
  static Pasteboard& general();

  // The pasteboard called `name` (letters, digits, "." and "-"), e.g. "general" or "drag".
  explicit Pasteboard(std::string name);
  Pasteboard(const Pasteboard&) = delete;
  Pasteboard& operator=(const Pasteboard&) = delete;

  const std::string& name() const { return name_; }

  // Rises by one with every `clearContents()` from any process; 0 for a pasteboard never used.
  long changeCount() const;

  // Empties the pasteboard and takes ownership of it; returns the new change count (the old
  // one when the store cannot be written).
  long clearContents();

  // Appends items after those already written since `clearContents()`.
  bool writeItems(const std::vector<PasteboardItem>& items);
  // Appends one item per URL, as `PasteboardItem::forURL` makes it.
  bool writeFileURLs(const std::vector<Url>& urls);
  // Sets `value` under `type` on the first item, making that item when there is none.
  bool setString(std::string_view type, std::string_view value);

  // The items in order; none written, or a store that cannot be read, gives an empty list.
  std::vector<PasteboardItem> items() const;
  // The first item's representation of `type`.
  std::optional<std::string> stringForType(std::string_view type) const;

 private:
  std::string name_;
  mutable std::mutex mutex_;              // guards ownedChangeCount_
  std::optional<long> ownedChangeCount_;  // the change count of our last clearContents()
};

}  // namespace platform
