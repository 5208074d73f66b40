/*
 * Turns encoded images into upright RGBA bitmaps with gdk-pixbuf's incremental loader, fed from a
 * file in chunks or from bytes in memory. Once the header is known, the loader's size-prepared
 * signal runs a handler that refuses an oversized picture or asks for a smaller one, and reports a
 * refusal through the caller's SizeLimits. The loader is closed before its picture is taken; then
 * the orientation is applied, a PNG's being read separately, and the rows are copied into an
 * Image.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "imageio/GObjectPtr.h"
#include "imageio/ImageDecoding.h"
#include "imageio/PngOrientation.h"

namespace platform {
namespace {

// Handed to the signal handler as a raw pointer, so it must outlive both the writes and the close,
// which can still emit the signal.
struct SizeLimits {
  double maxPixelSize;
  std::uint64_t maxDecodedPixels;
  bool refused = false;
};

// Called once the header is read, before any pixel is allocated. A zero size makes the
// loader stop without decoding.
void prepareSize(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* limits = static_cast<SizeLimits*>(data);
  if (width <= 0 || height <= 0 ||
      static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
          limits->maxDecodedPixels) {
    limits->refused = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
    return;
  }
  const double longer = std::max(width, height);
  if (longer <= limits->maxPixelSize) return;
  // For example, 4000 x 3000 with a limit of 1000 scales by 0.25 to 1000 x 750.
  const double scale = limits->maxPixelSize / longer;
  // At least one pixel a side: 5000 x 1 scaled to 100 would round its height to 0, which stops the
  // decoding.
  gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(std::lround(width * scale))),
                             std::max(1, static_cast<int>(std::lround(height * scale))));
}

// Feeds the whole file to the loader; false when it cannot be read, is refused or is broken.
bool feed(GdkPixbufLoader* loader, const std::filesystem::path& path, const SizeLimits& limits) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> chunk(64 * 1024);
  bool ok = true;
  while (ok && !limits.refused && in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last read usually falls short and sets the stream's fail state; the count still tells
    // how many bytes to pass on.
    const auto count = static_cast<gsize>(in.gcount());
    if (count == 0) break;
    ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(chunk.data()), count,
                                 nullptr);
  }
  if (in.bad()) ok = false;
  // Closing also reports a file that ended early.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  return ok && closed && !limits.refused;
}

ImageRef toImage(GdkPixbuf* pixbuf) {
  // Adds an opaque alpha channel where there is none; FALSE means that no colour is made
  // transparent.
  GObjectPtr<GdkPixbuf> rgba(gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0));
  if (!rgba) return nullptr;
  const int width = gdk_pixbuf_get_width(rgba.get());
  const int height = gdk_pixbuf_get_height(rgba.get());
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(rgba.get()));
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba.get());
  const auto rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> out(rowBytes * static_cast<std::size_t>(height));
  // Copied row by row because the pixbuf may pad its rows, while Image's are packed.
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
    std::memcpy(out.data() + y * rowBytes, pixels + y * stride, rowBytes);
  return std::make_shared<const Image>(width, height, std::move(out));
}

// The loader's picture, upright; `pngTurn` is the orientation a PNG records, which the loader
// does not read (what a format's loader read itself wins).
ImageRef uprightImage(GdkPixbufLoader* loader, std::optional<int> pngTurn) {
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader);  // owned by the loader
  if (!decoded) return nullptr;
  if (pngTurn) gdk_pixbuf_set_option(decoded, "orientation", std::to_string(*pngTurn).c_str());
  // Gives a reference of its own even when nothing is turned, so it is dropped separately from the
  // loader's.
  GObjectPtr<GdkPixbuf> upright(gdk_pixbuf_apply_embedded_orientation(decoded));
  return upright ? toImage(upright.get()) : nullptr;
}

}  // namespace

ImageRef createThumbnail(const std::filesystem::path& path, double maxPixelSize,
                         std::uint64_t maxDecodedPixels) {
  // Written as a negation so that NaN is turned away too.
  if (!(maxPixelSize >= 1)) return nullptr;
  SizeLimits limits{maxPixelSize, maxDecodedPixels};
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(prepareSize), &limits);
  if (!feed(loader.get(), path, limits)) return nullptr;
  std::ifstream file(path, std::ios::binary);
  return uprightImage(loader.get(), pngOrientation(file));
}

ImageRef decodeImage(std::span<const std::uint8_t> bytes, std::uint64_t maxDecodedPixels) {
  // No side is longer than infinity, so the picture keeps its size while the pixel limit still
  // applies.
  return decodeScaledImage(bytes, std::numeric_limits<double>::infinity(), maxDecodedPixels);
}

ImageRef decodeScaledImage(std::span<const std::uint8_t> bytes, double maxPixelSize,
                           std::uint64_t maxDecodedPixels) {
  if (bytes.empty() || !(maxPixelSize >= 1)) return nullptr;
  SizeLimits limits{maxPixelSize, maxDecodedPixels};
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(prepareSize), &limits);
  const bool written = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), nullptr);
  // Closing also reports bytes that end early.
  const bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  if (!written || !closed || limits.refused) return nullptr;
  if (!startsWithPngSignature(bytes)) return uprightImage(loader.get(), std::nullopt);
  std::istringstream encoded(std::string(bytes.begin(), bytes.end()));  // a copy: PNGs only
  return uprightImage(loader.get(), pngOrientation(encoded));
}

}  // namespace platform
