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

// The part of the path's last component after its last dot, as the platform's URL reports a
// path extension; empty when there is no dot.
std::string pathExtension(const platform::Url& url) {
  const auto path = url.path();
  if (!path) return {};
  const std::string_view last = std::string_view(*path).substr(path->rfind('/') + 1);
  const auto dot = last.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(last.substr(dot + 1));
}

// Unicode lower case; the URL's path is UTF-8.
std::string lowercased(const std::string& text) {
  std::unique_ptr<char, decltype(&g_free)> lower(
      g_utf8_strdown(text.data(), static_cast<gssize>(text.size())), &g_free);
  return lower.get();
}

}  // namespace

ShelfItem::ShelfItem(ShelfItemKind kind, std::string name)
    : id_(platform::makeUuidString()),
      kind_(std::move(kind)),
      name_(std::move(name)),
      addedAt_(platform::Date::now()) {}

std::optional<std::string> ShelfItem::fileExtension() const {
  if (kind_.which() != ShelfItemKind::Case::file) return std::nullopt;
  const std::string extension = pathExtension(kind_.url());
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
