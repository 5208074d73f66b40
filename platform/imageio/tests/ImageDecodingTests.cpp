/*
 * Tests decoding, thumbnails, PDF pages and the reading of a PNG's orientation on small files made
 * in memory. Most pictures have a top and a bottom half of different colours, so sampling one
 * pixel on each side shows whether the picture was turned. The helpers insert EXIF data into
 * encoded JPEG and PNG bytes at fixed offsets, and the fixture writes the results into a temporary
 * folder for the functions that take a path. Bad sizes, damaged files and pixel caps must all give
 * a null image.
 */
#include "imageio/ImageDecoding.h"
#include "imageio/PngOrientation.h"
#include "imageio/tests/SampleDocuments.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  guchar r, g, b;
};

// A picture whose top half and bottom half differ, so a turn shows.
GdkPixbuf* twoToned(int width, int height, Rgb top, Rgb bottom) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  // Rows may be padded, so they are stepped by the row stride and not by width * 3.
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The halves split at height / 2, rounded down: with an odd height the middle row belongs to
      // the bottom.
      const Rgb c = y < height / 2 ? top : bottom;
      guchar* p = pixels + y * stride + x * 3;
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
  return pixbuf;
}

// Releases `pixbuf`, so a caller can pass a newly made picture directly but must not use it
// afterwards.
std::string encoded(GdkPixbuf* pixbuf, const char* type) {
  gchar* buffer = nullptr;
  gsize length = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, type, nullptr, nullptr));
  // The length is given because encoded data contains zero bytes, which would otherwise end the
  // string early.
  std::string bytes(buffer, length);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// An EXIF block that says "turn 90 degrees clockwise to stand upright" (orientation 6).
std::string withOrientationSix(const std::string& jpeg) {
  // The length field 0x0022 is 34: its own two bytes and the 32 that follow. With the two marker
  // bytes the array holds 36, so a change to the block must change the length as well.
  const unsigned char app1[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0,    0,    'M', 'M',
                                0,    0x2A, 0,    0,    0,   8,   0,   1,   0x01, 0x12, 0,   3,
                                0,    0,    0,    1,    0,   6,   0,   0,   0,    0,    0,   0};
  // The segment goes right after the two-byte start-of-image marker.
  return jpeg.substr(0, 2) + std::string(reinterpret_cast<const char*>(app1), sizeof app1) +
         jpeg.substr(2);
}

// A PNG chunk: length, type, data and the CRC over type and data.
std::string pngChunk(const std::string& type, const std::string& data) {
  // Each cast keeps the low 8 bits, which gives the number's bytes from high to low.
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const std::string body = type + data;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
}

// An EXIF block (big-endian TIFF) whose one entry is the orientation `turn`.
std::string exifOrientation(char turn) {
  // The explicit 19 keeps the zero bytes inside the literal. `turn` is the low byte of the 16-bit
  // value, and the six zeros are the rest of the 4-byte value field and a next-directory offset of
  // 0, for 26 bytes in all.
  return std::string("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 19) + turn +
         std::string(6, '\0');
}

// `png` with `chunk` inserted after its header chunk (8 signature bytes, 25 of IHDR), or just
// before IEND when `late`.
std::string withChunk(const std::string& png, const std::string& chunk, bool late = false) {
  // IEND has no contents, so it takes the last 12 bytes: length, type and CRC.
  const std::size_t at = late ? png.size() - 12 : 33;
  return png.substr(0, at) + chunk + png.substr(at);
}

class ImageDecoding : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "imageio-XXXXXX";
    // A fatal check, so that the tests do not go on to write their files without a folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const char* name, const std::string& bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // An A4 page, left half red, right half transparent.
  fs::path a4Pdf(const char* name) { return fixtures::writeHalfRedA4Pdf(dir_ / name); }

  // Rows are packed, so in an image 120 wide the pixel (60, 10) starts at byte (10 * 120 + 60) * 4
  // = 5040.
  static const std::uint8_t* pixel(const ImageRef& image, int x, int y) {
    return image->rgba().data() + (static_cast<std::size_t>(y) * image->pixelWidth() + x) * 4;
  }

  fs::path dir_;
};

TEST_F(ImageDecoding, aThumbnailKeepsTheAspectAndItsLongerSideFitsTheMaximum) {
  const auto portrait =
      write("portrait.png", encoded(twoToned(600, 800, {255, 0, 0}, {0, 0, 255}), "png"));
  // The longer side sets the scale: 160 / 800 is 0.2, and 600 * 0.2 gives the width of 120.
  const auto image = createThumbnail(portrait, 160);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 120);
  EXPECT_EQ(image->pixelHeight(), 160);
  EXPECT_EQ(image->rgba().size(), 120u * 160u * 4u);
  EXPECT_EQ(image->size(), (Size{120, 160}));
  EXPECT_EQ(pixel(image, 60, 10)[0], 255);   // still red on top
  EXPECT_EQ(pixel(image, 60, 150)[2], 255);  // and blue below

  const auto small = createThumbnail(
      write("small.png", encoded(twoToned(10, 5, {1, 2, 3}, {4, 5, 6}), "png")), 160);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->pixelWidth(), 10);  // never scaled up
  EXPECT_EQ(small->pixelHeight(), 5);
}

TEST_F(ImageDecoding, theEmbeddedOrientationTurnsThePictureUpright) {
  // Stored 30 wide and 40 high, red on top; upright it is 40 wide with red on the right.
  const auto jpeg = encoded(twoToned(30, 40, {255, 0, 0}, {0, 0, 255}), "jpeg");
  // The maximum applies to the upright picture: 30 x 40 becomes 40 x 30, then half of that, 20 x
  // 15.
  const auto image = createThumbnail(write("turned.jpg", withOrientationSix(jpeg)), 20);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 20);
  EXPECT_EQ(image->pixelHeight(), 15);
  // JPEG is lossy and scaling blends pixels, so the colours are compared with a threshold and not
  // exactly.
  EXPECT_GT(pixel(image, 17, 7)[0], 200);
  EXPECT_GT(pixel(image, 2, 7)[2], 200);
}

TEST_F(ImageDecoding, aPngStandsUprightByTheOrientationItsExifChunkRecords) {
  // Stored 30 wide and 40 high, red on top; upright it is 40 wide with red on the right.
  const auto png = encoded(twoToned(30, 40, {255, 0, 0}, {0, 0, 255}), "png");
  // Orientation 6 again, so the expected size and colours are those of the JPEG test above.
  const auto turned = withChunk(png, pngChunk("eXIf", exifOrientation(6)));
  const auto image = createThumbnail(write("turned.png", turned), 20);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 20);
  EXPECT_EQ(image->pixelHeight(), 15);
  EXPECT_GT(pixel(image, 17, 7)[0], 200);
  EXPECT_GT(pixel(image, 2, 7)[2], 200);
  const auto bytes = reinterpret_cast<const std::uint8_t*>(turned.data());
  // The same bytes decoded from memory are turned as well but not scaled, so the width is the full
  // 40.
  EXPECT_EQ(decodeImage({bytes, turned.size()})->pixelWidth(), 40);
}

TEST(PngOrientation, isReadOnlyFromAWellFormedExifChunkBeforeTheImageData) {
  const auto png = encoded(twoToned(4, 4, {1, 1, 1}, {2, 2, 2}), "png");
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<int> orientation;
  };
  // Each insertion lands at the same offset, so the chunk added last comes first in the file: the
  // text chunk precedes the EXIF one and has to be skipped. The cut at 50 bytes leaves 33 of
  // signature and header, 8 of chunk header and only 9 of the 26 bytes of contents.
  const Case cases[] = {
      {"upside down", withChunk(png, pngChunk("eXIf", exifOrientation(3))), 3},
      {"after a text chunk",
       withChunk(withChunk(png, pngChunk("eXIf", exifOrientation(8))),
                 pngChunk("tEXt", std::string("Title\0x", 7))),
       8},
      {"no chunk", png, std::nullopt},
      {"after the image data", withChunk(png, pngChunk("eXIf", exifOrientation(6)), true),
       std::nullopt},
      {"out of range", withChunk(png, pngChunk("eXIf", exifOrientation(9))), std::nullopt},
      {"not EXIF", withChunk(png, pngChunk("eXIf", "garbage")), std::nullopt},
      {"cut off", withChunk(png, pngChunk("eXIf", exifOrientation(6))).substr(0, 50), std::nullopt},
      {"not a PNG", "GIF89a and more", std::nullopt},
  };
  for (const auto& c : cases) {
    // Every case gets a new stream, because reading starts at the current position and leaves it
    // elsewhere.
    std::istringstream in(c.bytes);
    EXPECT_EQ(pngOrientation(in), c.orientation) << c.what;
  }
}

TEST_F(ImageDecoding, filesThatDoNotDecodeGiveNothing) {
  const auto png = encoded(twoToned(20, 20, {9, 9, 9}, {9, 9, 9}), "png");
  EXPECT_EQ(createThumbnail(write("text.png", "just some text\n"), 160), nullptr);
  // The first half still begins as a valid PNG, so this fails inside the decoding and not at the
  // recognition of the format.
  EXPECT_EQ(createThumbnail(write("cut.png", png.substr(0, png.size() / 2)), 160), nullptr);
  EXPECT_EQ(createThumbnail(write("empty.png", ""), 160), nullptr);
  EXPECT_EQ(createThumbnail(dir_ / "missing.png", 160), nullptr);
  EXPECT_EQ(createThumbnail(dir_, 160), nullptr);  // a folder
  const auto good = write("good.png", png);
  // The same good file is used throughout, so only the size can be the reason for refusal; 0.5
  // shows that a positive size below one pixel is refused too.
  for (double size : {0.0, 0.5, -10.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(createThumbnail(good, size), nullptr) << size;
}

TEST_F(ImageDecoding, aPictureOfMorePixelsThanTheCapIsRefusedBeforeDecoding) {
  const auto path = write("twenty.png", encoded(twoToned(20, 20, {1, 1, 1}, {2, 2, 2}), "png"));
  // The picture has 20 * 20 = 400 pixels: a cap of exactly that many lets it through, one less
  // does not.
  EXPECT_EQ(createThumbnail(path, 160, 399), nullptr);
  EXPECT_NE(createThumbnail(path, 160, 400), nullptr);
  // A header that claims 34464 x 34464 pixels is refused, not allocated.
  const auto jpeg = encoded(twoToned(16, 16, {1, 1, 1}, {2, 2, 2}), "jpeg");
  std::string huge = jpeg;
  // FF C0 starts the baseline frame header. After the marker come two bytes of length and one of
  // precision, so the height is at +5 and the width at +7; 0x86A0 is 34464.
  const auto sof = huge.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  huge[sof + 5] = '\x86', huge[sof + 6] = '\xA0';
  huge[sof + 7] = '\x86', huge[sof + 8] = '\xA0';
  EXPECT_EQ(createThumbnail(write("huge.jpg", huge), 160), nullptr);
}

TEST_F(ImageDecoding, aPdfPageIsStretchedOverTheRequestedPixels) {
  const auto image = renderPdfFirstPage(a4Pdf("page.pdf"), 80, 80);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 80);
  EXPECT_EQ(image->pixelHeight(), 80);
  // The left half of the page fills the left half of the square.
  EXPECT_EQ(pixel(image, 20, 40)[0], 255);
  EXPECT_EQ(pixel(image, 20, 40)[3], 255);
  // The right half of the page is not painted, so it must stay transparent and not turn white.
  EXPECT_EQ(pixel(image, 60, 40)[3], 0);
}

TEST_F(ImageDecoding, aFileThatIsNoPdfOrASizeOutOfBoundsGivesNoPage) {
  const auto pdf = a4Pdf("page.pdf");
  // The text starts like a PDF but holds no document, so recognising the header is not enough.
  EXPECT_EQ(renderPdfFirstPage(write("fake.pdf", "%PDF-1.4 nothing"), 80, 80), nullptr);
  EXPECT_EQ(renderPdfFirstPage(dir_ / "missing.pdf", 80, 80), nullptr);
  EXPECT_EQ(renderPdfFirstPage(pdf, 0, 80), nullptr);
  EXPECT_EQ(renderPdfFirstPage(pdf, 80, -1), nullptr);
  // 80 * 80 is 6400, one more than this cap allows.
  EXPECT_EQ(renderPdfFirstPage(pdf, 80, 80, 6399), nullptr);
  // 100000 * 100000 is 10,000,000,000, which does not fit in 32 bits; the refusal depends on the
  // product being taken in 64.
  EXPECT_EQ(renderPdfFirstPage(pdf, 100000, 100000), nullptr);
}

TEST_F(ImageDecoding, decodesImageBytesInFullAndUpright) {
  // The span only borrows the string's bytes. A temporary string passed here lives to the end of
  // the full expression, which is long enough for the decoding call around it.
  const auto span = [](const std::string& bytes) {
    return std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  };
  const auto png = encoded(twoToned(3, 2, {255, 0, 0}, {0, 0, 255}), "png");
  const auto image = decodeImage(span(png));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 3);
  EXPECT_EQ(image->pixelHeight(), 2);
  EXPECT_EQ(image->rgba()[0], 255);
  EXPECT_EQ(image->rgba()[3], 255) << "opaque";

  // Orientation 6 swaps the sides, so the 4 x 2 picture must come out as 2 x 4.
  const auto turned = decodeImage(
      span(withOrientationSix(encoded(twoToned(4, 2, {0, 0, 0}, {255, 255, 255}), "jpeg"))));
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->pixelWidth(), 2);
  EXPECT_EQ(turned->pixelHeight(), 4);

  EXPECT_EQ(decodeImage(span(png), 5), nullptr) << "six pixels are over a limit of five";
  // Damaged, foreign and empty input must each end in a null image, as files do above.
  EXPECT_EQ(decodeImage(span(png.substr(0, png.size() / 2))), nullptr);
  EXPECT_EQ(decodeImage(span("not an image at all")), nullptr);
  EXPECT_EQ(decodeImage({}), nullptr);
}

}  // namespace
}  // namespace platform
