#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "imageio/BoundedDecoding.h"
#include "pasteboard/Pasteboard.h"
#include "services/ShelfItem.h"
#include "workspace/Workspace.h"

namespace brimlet {
namespace {

platform::ui::Bytes bytesOf(const std::string& text) {
  return platform::ui::Bytes(text.begin(), text.end());
}

// The same pixels, drawn at `size` points.
platform::ImageRef atPointSize(const platform::ImageRef& image, platform::Size size) {
  if (!image) return nullptr;
  return std::make_shared<const platform::Image>(image->pixelWidth(), image->pixelHeight(),
                                                 image->rgba(), size);
}

// One pixel a point, as a drawing of that size in points; none for a size out of range.
std::optional<int> pixelsFor(double points) {
  if (!std::isfinite(points) || points < 0.5 || points > 1e6) return std::nullopt;
  return static_cast<int>(std::lround(points));
}

}  // namespace

platform::ImageRef ShelfItem::icon() const {
  if (kind_.which() != ShelfItemKind::Case::file) return nullptr;
  const auto path = kind_.url().fileSystemPath();
  return path ? platform::iconForFile(*path) : nullptr;
}

void ShelfItem::open() const {
  switch (kind_.which()) {
    case ShelfItemKind::Case::file:
    case ShelfItemKind::Case::link:
      platform::openUrl(kind_.url());
      return;
    case ShelfItemKind::Case::text: {
      auto& pasteboard = platform::Pasteboard::general();
      pasteboard.clearContents();
      pasteboard.setString(platform::kPasteboardTypeString, kind_.text());
      return;
    }
  }
}

platform::ui::ItemProvider ShelfItem::itemProvider() const {
  namespace types = platform::ui::types;
  platform::ui::ItemProvider provider;
  switch (kind_.which()) {
    case ShelfItemKind::Case::file:
      provider.registerData(std::string(types::fileURL), bytesOf(kind_.url().absoluteString()));
      break;
    case ShelfItemKind::Case::link:
      provider.registerData(std::string(types::url), bytesOf(kind_.url().absoluteString()));
      break;
    case ShelfItemKind::Case::text:
      provider.registerData(std::string(types::utf8PlainText), bytesOf(kind_.text()));
      break;
  }
  return provider;
}

platform::ImageRef ShelfItem::loadThumbnail(platform::Size size) const {
  if (kind_.which() != ShelfItemKind::Case::file) return nullptr;
  const auto path = kind_.url().fileSystemPath();
  // A FIFO or a device would hold the decoder, and the main thread waiting for it, until the
  // deadline.
  std::error_code error;
  if (!path || !std::filesystem::is_regular_file(*path, error)) return nullptr;
  // A dropped file is outside input: it is decoded in a process of its own, with bounded
  // memory and time, and one past either bound gives no thumbnail.
  if (isImageFile()) {
    const double maxPixelSize = 2 * std::max(size.width, size.height);
    return atPointSize(platform::createBoundedThumbnail(*path, maxPixelSize), size);
  }
  if (isPDFFile()) {
    const auto width = pixelsFor(size.width);
    const auto height = pixelsFor(size.height);
    if (!width || !height) return nullptr;
    return atPointSize(platform::renderBoundedPdfFirstPage(*path, *width, *height), size);
  }
  return nullptr;
}

}  // namespace brimlet
