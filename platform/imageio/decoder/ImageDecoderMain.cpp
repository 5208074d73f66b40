// The decoder process behind BoundedDecoding: decodes one picture with a limited address space
// and writes it to standard output as its width and height (two 32-bit numbers in the
// machine's order) followed by its RGBA bytes. Exits with 1 when there is no picture.
//
//   platform-image-decoder thumbnail BUDGET PATH MAX_PIXEL_SIZE
//   platform-image-decoder bytes BUDGET MAX_PIXEL_SIZE      (the encoded image on standard input)
//   platform-image-decoder pdf BUDGET PATH PIXEL_WIDTH PIXEL_HEIGHT
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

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

// All of standard input; empty when reading fails.
std::vector<std::uint8_t> readStandardInput() {
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {};
    if (n == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

// Here the address-space budget bounds what a picture may cost, not its count of pixels: a
// large photo decodes at a fraction of its size (a JPEG) or straight at the thumbnail's size
// (an SVG), and one that would need more than the budget fails its allocation and gives none.
constexpr std::uint64_t kNoPixelCap = std::numeric_limits<std::uint64_t>::max();

platform::ImageRef decode(const std::string& what, int argc, char** argv) {
  if (what == "thumbnail" && argc == 5)
    return platform::createThumbnail(argv[3], std::stod(argv[4]), kNoPixelCap);
  if (what == "bytes" && argc == 4)
    return platform::decodeScaledImage(readStandardInput(), std::stod(argv[3]), kNoPixelCap);
  if (what == "pdf" && argc == 6)
    return platform::renderPdfFirstPage(argv[3], std::stoi(argv[4]), std::stoi(argv[5]));
  return nullptr;
}

bool writeAll(const void* data, std::size_t size) {
  return std::fwrite(data, 1, size, stdout) == size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  limitAddressSpace(std::stoull(argv[2]));
  const platform::ImageRef image = decode(argv[1], argc, argv);
  if (!image) return 1;
  const std::uint32_t size[2] = {static_cast<std::uint32_t>(image->pixelWidth()),
                                 static_cast<std::uint32_t>(image->pixelHeight())};
  const auto& rgba = image->rgba();
  if (!writeAll(size, sizeof size) || !writeAll(rgba.data(), rgba.size())) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}
