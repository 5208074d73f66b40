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

// Unicode lower case; a name that is not UTF-8 (file names may be any bytes) changes only its
// ASCII letters.
std::string lowercased(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    std::unique_ptr<char, decltype(&g_free)> lower(
        g_utf8_strdown(text.data(), static_cast<gssize>(text.size())), &g_free);
    return lower.get();
  }
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(g_ascii_tolower(static_cast<gchar>(c)));
  });
  return lower;
}

}  // namespace

ShelfItem::ShelfItem(ShelfItemKind kind, std::string name)
    : id_(platform::makeUuidString()),
      kind_(std::move(kind)),
      name_(std::move(name)),
      addedAt_(platform::Date::now()) {}

std::optional<std::string> ShelfItem::fileExtension() const {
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
  return fileExtension() == "pdf";
}

}  // namespace brimlet
