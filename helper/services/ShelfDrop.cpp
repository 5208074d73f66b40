#include "services/ShelfDrop.h"

#include <memory>

#include "runloop/MainTask.h"
#include "text/Graphemes.h"
#include "text/Utf8.h"
#include "url/Url.h"

namespace brimlet {
namespace {

namespace types = platform::ui::types;

constexpr std::size_t kTextNameCharacters = 30;

std::optional<ShelfDropEntry> urlEntry(const platform::ui::Bytes& bytes, bool offeredAsFile) {
  auto url = platform::Url::withDataRepresentation(bytes);
  if (!url) return std::nullopt;
  if (offeredAsFile && url->isFileURL()) {
    if (!url->fileSystemPath()) return std::nullopt;  // "%00" or no path: no file is named
    std::string name = url->lastPathComponent();
    return ShelfDropEntry{ShelfItemKind::file(std::move(*url)), std::move(name)};
  }
  std::string name = url->host().value_or(url->absoluteString());
  return ShelfDropEntry{ShelfItemKind::link(std::move(*url)), std::move(name)};
}

std::optional<ShelfDropEntry> textEntry(const platform::ui::Bytes& bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (!platform::isValidUtf8(text)) return std::nullopt;
  std::string name(platform::prefixOfCharacters(text, kTextNameCharacters));
  return ShelfDropEntry{ShelfItemKind::text(std::move(text)), std::move(name)};
}

// The first accepted type the provider has, if any.
std::optional<std::string> firstAcceptedType(const platform::ui::ItemProvider& provider) {
  // The accepted list drives the loop, so its order decides: a provider with both a file URL and
  // plain text gives the file URL.
  for (const auto& type : shelfDropTypes())
    if (provider.hasItemConformingTo(type)) return type;
  return std::nullopt;
}

}  // namespace

const std::vector<std::string>& shelfDropTypes() {
  static const std::vector<std::string> accepted{
      std::string(types::fileURL), std::string(types::url), std::string(types::utf8PlainText)};
  return accepted;
}

std::optional<ShelfDropEntry> decodeShelfDrop(
    std::string_view type, const std::optional<platform::ui::ProvidedItem>& item) {
  if (!item || item->kind != platform::ui::ProvidedItem::Kind::data) return std::nullopt;
  if (type == types::fileURL) return urlEntry(item->bytes, true);
  if (type == types::url) return urlEntry(item->bytes, false);
  if (type == types::utf8PlainText) return textEntry(item->bytes);
  return std::nullopt;
}

void loadShelfDrop(const std::vector<platform::ui::ItemProvider>& providers,
                   std::function<void(ShelfItem)> onItem) {
  const auto handler = std::make_shared<const std::function<void(ShelfItem)>>(std::move(onItem));
  for (const auto& provider : providers) {
    auto type = firstAcceptedType(provider);
    if (!type) continue;
    // Without mutable the captured handler would be const and std::move would copy it, leaving a
    // reference behind in the completion.
    provider.loadItem(
        *type, [type = *type, handler](std::optional<platform::ui::ProvidedItem> item) mutable {
          // Every completion hops, even with nothing, and hands its reference over, so the
          // handler is let go on the main thread.
          platform::spawnMainTask([entry = decodeShelfDrop(type, item),
                                   handler = std::move(handler)]() -> platform::Task {
            // The item gets its id and time here, when the task runs, not when the drop began.
            if (entry) (*handler)(ShelfItem(entry->kind, entry->name));
            co_return;
          });
        });
  }
}

}  // namespace brimlet
