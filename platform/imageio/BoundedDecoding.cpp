#include "imageio/BoundedDecoding.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "process/Process.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A file in memory holding `bytes`, read from its start; invalid when memory ran out. A file
// rather than a pipe: the decoder reads it at its own pace and nobody blocks writing.
FileDescriptor memoryFileHolding(std::span<const std::uint8_t> bytes) {
  FileDescriptor file(::memfd_create("encoded-image", MFD_CLOEXEC));
  if (!file.isValid()) return file;
  while (!bytes.empty()) {
    const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  if (::lseek(file.get(), 0, SEEK_SET) != 0) return {};
  return file;
}

// Runs the decoder with `arguments` (and `input` as its standard input, if valid) and reads its
// picture, within the deadline.
ImageRef decodeInChild(std::vector<std::string> arguments, const DecodingBounds& bounds,
                       FileDescriptor input = {}) {
  const auto deadline = Clock::now() + bounds.deadline;
  arguments.insert(arguments.begin() + 1, std::to_string(bounds.addressSpaceBytes));
  auto child = Process::create(PLATFORM_IMAGE_DECODER, std::move(arguments));
  if (input.isValid())
    child->setStandardInput(std::move(input));
  else
    child->setStandardInput(ChildStream::nullDevice);
  child->setStandardOutput(ChildStream::pipe);
  child->setStandardError(ChildStream::nullDevice);  // a decoder's complaints are its own
  if (child->run()) return nullptr;
  const FileDescriptor output = child->takeStandardOutput();
  std::string bytes;
  char chunk[1 << 16];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd fd = {output.get(), POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&fd, 1, static_cast<int>(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;  // interrupted polls are retried, as POSIX allows
    if (ready <= 0) {                           // past the deadline
      child->kill();
      return nullptr;
    }
    const ssize_t n = ::read(output.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (!child->waitUntilExit(std::max(left, std::chrono::milliseconds(0)))) {
    child->kill();
    return nullptr;
  }
  if (child->terminationReason() != TerminationReason::exit || child->terminationStatus() != 0)
    return nullptr;  // no picture, or the decoder ran out of its memory
  std::uint32_t size[2] = {0, 0};
  if (bytes.size() < sizeof size) return nullptr;
  std::memcpy(size, bytes.data(), sizeof size);
  const auto pixels = static_cast<std::uint64_t>(size[0]) * size[1];
  if (pixels == 0 || bytes.size() - sizeof size != pixels * 4) return nullptr;
  std::vector<std::uint8_t> rgba(bytes.begin() + sizeof size, bytes.end());
  return std::make_shared<const Image>(static_cast<int>(size[0]), static_cast<int>(size[1]),
                                       std::move(rgba));
}

}  // namespace

ImageRef createBoundedThumbnail(const std::filesystem::path& path, double maxPixelSize,
                                DecodingBounds bounds) {
  return decodeInChild({"thumbnail", path.string(), std::to_string(maxPixelSize)}, bounds);
}

ImageRef decodeBoundedScaledImage(std::span<const std::uint8_t> bytes, double maxPixelSize,
                                  DecodingBounds bounds) {
  if (bytes.empty()) return nullptr;
  auto input = memoryFileHolding(bytes);
  if (!input.isValid()) return nullptr;
  return decodeInChild({"bytes", std::to_string(maxPixelSize)}, bounds, std::move(input));
}

ImageRef renderBoundedPdfFirstPage(const std::filesystem::path& path, int pixelWidth,
                                   int pixelHeight, DecodingBounds bounds) {
  return decodeInChild(
      {"pdf", path.string(), std::to_string(pixelWidth), std::to_string(pixelHeight)}, bounds);
}

}  // namespace platform
