#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <span>

namespace platform {

// The orientation (1 to 8, as EXIF numbers it) that a PNG's eXIf chunk records, for the
// decoders, which read EXIF only from JPEG and TIFF. `png` is positioned at the start of the
// file; only the chunks before the image data are read, skipping over their contents. None for
// a file that is no PNG, a PNG without an eXIf chunk there, and an unreadable block. Any thread.
std::optional<int> pngOrientation(std::istream& png);

// Whether `bytes` begin as a PNG file does.
bool startsWithPngSignature(std::span<const std::uint8_t> bytes);

}  // namespace platform
