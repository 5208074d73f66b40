#include "services/ShelfItem.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "foundation/Uuid.h"

namespace brimlet {
namespace {

constexpr std::array<std::string_view, 12> kImageExtensions{
    "png", "jpg", "jpeg", "gif", "webp", "heic", "heif", "tiff", "tif", "bmp", "svg", "ico",
};

// Unicode lower case; the URL's path is UTF-8.
std::string lowercased(const std::string& text) {
  // GLib allocates the result, so g_free must release it; the return copies it into a string
  // first.
  std::unique_ptr<char, decltype(&g_free)> lower(
      g_utf8_strdown(text.data(), static_cast<gssize>(text.size())), &g_free);
  return lower.get();
}

}  // namespace

ShelfItem::ShelfItem(ShelfItemKind kind, std::string name)
    : id_(platform::makeUuidString()),
      kind_(std::move(kind)),
      name_(std::move(name)),
      addedAt_(platform::Date::now()),
      thumbnail_(std::make_shared<Thumbnail>()) {}

std::optional<std::string> ShelfItem::fileExtension() const {
  // This test comes first because url() aborts for a text.
  if (kind_.which() != ShelfItemKind::Case::file) return std::nullopt;
  const std::string extension = kind_.url().pathExtension();
  if (extension.empty()) return std::nullopt;
  return lowercased(extension);
}

bool ShelfItem::isImageFile() const {
  const auto extension = fileExtension();
  return extension && std::find(kImageExtensions.begin(), kImageExtensions.end(), *extension) !=
                          kImageExtensions.end();
}

bool ShelfItem::isPDFFile() const {
  // A missing extension compares unequal to the literal, so links and texts give false.
  return fileExtension() == "pdf";
}

}  // namespace brimlet
