#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/ShelfItem.h"
#include "services/ShelfItemKind.h"
#include "ui/ItemProvider.h"

namespace brimlet {

// What dropped things become on the shelf. Both drop targets, the shelf section and the
// expanded panel, take drops through here, so they accept the same types by the same rules:
//
// - each provider gives at most one item, from the first of file URL, URL and UTF-8 plain
//   text that it has;
// - a file is named by its last path component, a link by its host (its whole text when it
//   has none), a text by its first 30 user-perceived characters, nothing trimmed or added;
// - a file URL that names no local file (https:, smb:, a custom scheme) is a link, named as
//   links are, so a tap opens it as a link and never as a file;
// - a file's name need not be UTF-8: it shows with U+FFFD in place of what is not, while the
//   item keeps the URL of the real bytes; a file URL whose path holds a NUL ("%00") or that
//   has no path names no file and gives nothing;
// - a provider without an accepted type, a load that fails or brings no bytes, bytes that are
//   not a URL and text that is not UTF-8 give nothing, silently.
//
//   onDrop(shelfDropTypes(), isTargeted.binding(), [&state](const auto& providers) {
//     loadShelfDrop(providers, [&state](ShelfItem item) { ...append to state.shelfItems... });
//     return true;
//   });

// The accepted type identifiers, in the order they are tried.
const std::vector<std::string>& shelfDropTypes();

// The kind and name one loaded item of `type` gives; none when nothing came, it is no block
// of bytes, or the bytes do not decode. Pure: any thread.
struct ShelfDropEntry {
  ShelfItemKind kind;
  std::string name;
};
std::optional<ShelfDropEntry> decodeShelfDrop(
    std::string_view type, const std::optional<platform::ui::ProvidedItem>& item);

// Starts loading every provider's first accepted type at once, nothing waiting for anything,
// and calls `onItem` with a new item (fresh id, made now) in a main-thread task for each load
// that decodes, in the order the loads complete rather than the providers' order. `onItem` is
// released on the main thread once every load has reported. Main thread only.
void loadShelfDrop(const std::vector<platform::ui::ItemProvider>& providers,
                   std::function<void(ShelfItem)> onItem);

}  // namespace brimlet
