// The decoder process behind BoundedDecoding: decodes one file with a limited address space
// and writes the picture to standard output as its width and height (two 32-bit numbers in the
// machine's order) followed by its RGBA bytes. Exits with 1 when there is no picture.
//
//   platform-image-decoder thumbnail BUDGET PATH MAX_PIXEL_SIZE
//   platform-image-decoder pdf BUDGET PATH PIXEL_WIDTH PIXEL_HEIGHT
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "imageio/ImageDecoding.h"

namespace {

// The address space in use now (which a sanitizer's reservations make large) plus `budget`.
void limitAddressSpace(std::uint64_t budget) {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  const auto inUse = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const rlimit limit{inUse + budget, inUse + budget};
  ::setrlimit(RLIMIT_AS, &limit);
}

bool writeAll(const void* data, std::size_t size) {
  return std::fwrite(data, 1, size, stdout) == size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string what = argv[1];
  limitAddressSpace(std::stoull(argv[2]));
  const std::filesystem::path path = argv[3];
  platform::ImageRef image;
  if (what == "thumbnail") image = platform::createThumbnail(path, std::stod(argv[4]));
  if (what == "pdf" && argc == 6)
    image = platform::renderPdfFirstPage(path, std::stoi(argv[4]), std::stoi(argv[5]));
  if (!image) return 1;
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(image->pixelWidth()),
                                 static_cast<std::uint32_t>(image->pixelHeight())};
  const auto& rgba = image->rgba();
  if (!writeAll(size, sizeof size) || !writeAll(rgba.data(), rgba.size())) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}
