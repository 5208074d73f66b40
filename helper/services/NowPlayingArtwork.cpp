/*
 * Decodes encoded artwork into tightly packed RGBA pixels through a gdk-pixbuf loader. While
 * decodedArtwork() feeds the loader, its size signal calls limitSize(), which can shrink the
 * result; toImage() then copies the pixels out.
 */
#include "services/NowPlayingArtwork.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace brimlet::nowplaying {
namespace {

// Artwork is shown at a few dozen points: larger images are decoded scaled down, so that a
// hostile buffer cannot make a huge bitmap.
constexpr int kMaximumSide = 1024;

// Keeps the proportions: 4096x2048 gives scale 0.25 and 1024x512. The lower bound of 1 saves very
// thin images: 4096x2 would otherwise get height 0.
void limitSize(GdkPixbufLoader* loader, int width, int height, gpointer) {
  const int side = std::max(width, height);
  if (side <= kMaximumSide) return;
  const double scale = static_cast<double>(kMaximumSide) / side;
  gdk_pixbuf_loader_set_size(loader, std::max(1, static_cast<int>(width * scale)),
                             std::max(1, static_cast<int>(height * scale)));
}

platform::ImageRef toImage(GdkPixbuf* pixbuf) {
  // This is a new pixbuf, released below; the one passed in stays the loader's.
  GdkPixbuf* rgba = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  if (rgba == nullptr) return nullptr;
  const int width = gdk_pixbuf_get_width(rgba);
  const int height = gdk_pixbuf_get_height(rgba);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  // Copied row by row, since the source stride may include padding.
  for (int y = 0; y < height; ++y)
    std::memcpy(out.data() + static_cast<std::size_t>(y) * width * 4, pixels + y * stride,
                static_cast<std::size_t>(width) * 4);
  g_object_unref(rgba);
  return std::make_shared<const platform::Image>(width, height, std::move(out));
}

}  // namespace

platform::ImageRef decodedArtwork(const platform::mediaremote::ByteBuffer& bytes) {
  if (bytes.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  g_signal_connect(loader, "size-prepared", G_CALLBACK(limitSize), nullptr);
  const bool written = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  // Closed even after a failed write, as the loader must be closed before its release; truncated
  // data can also fail only here.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  platform::ImageRef image;
  if (written && closed) {
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) image = toImage(pixbuf);
  }
  g_object_unref(loader);
  return image;
}

platform::ImageRef fileIcon(const std::filesystem::path&) {
  return nullptr;
}

}  // namespace brimlet::nowplaying
