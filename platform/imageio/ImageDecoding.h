#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "graphics/Image.h"

namespace platform {

// Decoding of image and PDF files, as the platform's image I/O does it: gdk-pixbuf for images,
// poppler for PDF pages. Any thread.
//
// No decoder allocates an image of more than `maxDecodedPixels` pixels: a file whose picture
// is larger is refused as soon as its header is read, so a hostile file cannot exhaust memory.
// (The bounded decoder process lifts the cap: its address-space budget bounds it instead.)

// 8192 x 8192: more than any camera's photo, far less than a decompression bomb.
inline constexpr std::uint64_t kMaximumDecodedPixels = 8192ull * 8192ull;

// The picture in the image file at `path`, decoded in full (never a preview the file embeds),
// turned upright by its embedded orientation, and scaled down, keeping its aspect ratio, so
// that its longer side is at most `maxPixelSize` pixels; a smaller picture keeps its size.
// Null when the file cannot be read or decoded, when it is too large, or when `maxPixelSize`
// is below one pixel.
ImageRef createThumbnail(const std::filesystem::path& path, double maxPixelSize,
                         std::uint64_t maxDecodedPixels = kMaximumDecodedPixels);

// The picture that encoded image bytes hold (a PNG, a JPEG...), decoded in full at its own
// size and turned upright by its embedded orientation. Null when the bytes do not decode or
// the picture is too large.
ImageRef decodeImage(std::span<const std::uint8_t> bytes,
                     std::uint64_t maxDecodedPixels = kMaximumDecodedPixels);

// The same picture scaled down while it loads, keeping its aspect ratio, so that its longer
// side is at most `maxPixelSize` pixels (a smaller picture keeps its size): a large picture
// costs only the memory of its scaled form where the format allows (JPEG decodes at a fraction
// of its size). Null as for decodeImage, and when `maxPixelSize` is below one pixel.
ImageRef decodeScaledImage(std::span<const std::uint8_t> bytes, double maxPixelSize,
                           std::uint64_t maxDecodedPixels = kMaximumDecodedPixels);

// The first page of the PDF document at `path`, stretched over `pixelWidth` x `pixelHeight`
// pixels on a transparent background. Null when the file is no readable PDF with a page, or
// when the size is empty or too large.
ImageRef renderPdfFirstPage(const std::filesystem::path& path, int pixelWidth, int pixelHeight,
                            std::uint64_t maxDecodedPixels = kMaximumDecodedPixels);

}  // namespace platform
