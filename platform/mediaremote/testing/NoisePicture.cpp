/*
 * Fills a pixel buffer from a generator with a fixed seed and has GdkPixbuf encode it as PNG in
 * memory.
 */
#include "mediaremote/testing/NoisePicture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <random>

namespace platform::mediaremote::testing {

std::vector<std::uint8_t> noisePng(int width, int height) {
  std::mt19937 random(7);
  std::vector<guchar> pixels(static_cast<std::size_t>(width) * height * 3);
  for (auto& p : pixels) p = static_cast<guchar>(random());
  // The pixbuf borrows the pixels without copying, so the vector must outlive it. Rows are width *
  // 3 bytes apart, without padding.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(pixels.data(), GDK_COLORSPACE_RGB, FALSE, 8, width,
                                               height, width * 3, nullptr, nullptr);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  std::vector<std::uint8_t> png(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return png;
}

}  // namespace platform::mediaremote::testing
