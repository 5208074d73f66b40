#pragma once

#include <istream>
#include <optional>

namespace platform {

// The orientation (1 to 8, as EXIF numbers it) that a PNG's eXIf chunk records, for the
// decoders, which read EXIF only from JPEG and TIFF. `png` is positioned at the start of the
// file; only the chunks before the image data are read, skipping over their contents. None for
// a file that is no PNG, a PNG without an eXIf chunk there, and an unreadable block. Any thread.
std::optional<int> pngOrientation(std::istream& png);

}  // namespace platform
