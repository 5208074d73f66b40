/*
 * Finds the orientation in a PNG by walking its chunks from the signature on, and hands the
 * contents of the first eXIf chunk to libexif. The walk stops at the image data, and a short read,
 * an oversized block or a value outside 1 to 8 gives none.
 */
#include "imageio/PngOrientation.h"

#include <libexif/exif-data.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
// An EXIF block larger than this is not a real camera's.
constexpr std::uint32_t kMaximumExifBytes = 1 << 20;

// Each byte is widened before the shift, as a first byte of 0x80 or more would not fit a signed
// int shifted by 24. The bytes 00 00 00 0D give 13.
std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::optional<int> orientationOf(const std::string& tiff) {
  // libexif reads a block that starts with the APP1 marker's "Exif\0\0".
  const std::string block = std::string("Exif\0\0", 6) + tiff;
  std::unique_ptr<ExifData, decltype(&exif_data_unref)> data(
      exif_data_new_from_data(reinterpret_cast<const unsigned char*>(block.data()),
                              static_cast<unsigned int>(block.size())),
      &exif_data_unref);
  if (!data) return std::nullopt;
  // The entry belongs to `data` and must not be released on its own.
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // The value is read as a 16-bit number below, so an entry of another format or without a
  // component has to be refused first.
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1) return std::nullopt;
  const int orientation = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  if (orientation < 1 || orientation > 8) return std::nullopt;
  return orientation;
}

}  // namespace

// The length is compared first, so that a shorter or empty span is never read past its end.
bool startsWithPngSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSignature.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()), kSignature.size()) ==
             kSignature;
}

std::optional<int> pngOrientation(std::istream& png) {
  std::array<char, 8> signature{};
  if (!png.read(signature.data(), signature.size()) ||
      std::string_view(signature.data(), signature.size()) != kSignature)
    return std::nullopt;
  std::array<unsigned char, 8> header{};
  // A chunk starts with a 4-byte length and a 4-byte type; the length counts neither of them, nor
  // the CRC that follows the contents.
  while (png.read(reinterpret_cast<char*>(header.data()), header.size())) {
    const std::uint32_t length = bigEndian32(header.data());
    const std::string_view type(reinterpret_cast<const char*>(header.data() + 4), 4);
    if (type == "IDAT" || type == "IEND") return std::nullopt;
    if (type == "eXIf") {
      // The length comes from the file, so it is limited before memory is allocated for it.
      if (length > kMaximumExifBytes) return std::nullopt;
      std::string tiff(length, '\0');
      if (!png.read(tiff.data(), length)) return std::nullopt;
      return orientationOf(tiff);
    }
    // Skip the contents and the CRC.
    if (!png.seekg(std::streamoff{length} + 4, std::ios::cur)) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace platform
