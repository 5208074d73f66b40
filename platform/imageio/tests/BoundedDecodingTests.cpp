/*
 * Compares the bounded decoding calls with their in-process counterparts, then gives them budgets
 * and deadlines too small for the work. The tests build their own pictures and PDFs in a temporary
 * folder and pass them on by path or, for the encoded-image call, as bytes read back from the
 * file. Success is judged by equal size and equal pixels, refusal by a null image. The oversized
 * PNG is also decoded with the default budget, so that a null under the small one can be laid to
 * the budget.
 */
#include "imageio/BoundedDecoding.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imageio/ImageDecoding.h"
#include "imageio/tests/SampleDocuments.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// GoogleTest builds a new fixture for each test, so no test sees another's files. Within one test
// the helpers use fixed file names: a second png() call overwrites the first picture.
class BoundedDecoding : public ::testing::Test {
 protected:
  BoundedDecoding() {
    std::string pattern = (fs::temp_directory_path() / "bounded-decoding-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer that it can change.
    dir_ = ::mkdtemp(pattern.data());
  }
  ~BoundedDecoding() override { fs::remove_all(dir_); }

  // A PNG of `width` x `height` red pixels.
  fs::path png(int width, int height) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    // The fill colour is packed as RGBA; this pixbuf has no alpha channel, so the last byte has no
    // effect.
    gdk_pixbuf_fill(pixbuf, 0xFF0000FF);
    const auto path = dir_ / "picture.png";
    EXPECT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    return path;
  }
  fs::path a4Pdf() { return fixtures::writeHalfRedA4Pdf(dir_ / "page.pdf"); }
  // A small PDF whose one page draws a gray image of `side` x `side` pixels: a few hundred
  // kilobytes that decode into `side` squared bytes and more.
  fs::path pdfWithHugeImage(int side) {
    std::string image;
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    // Zero samples are black in DeviceGray, and one row is enough because every row is the same.
    const std::vector<unsigned char> row(static_cast<std::size_t>(side), 0);
    std::vector<unsigned char> out(1 << 16);
    for (int y = 0; y < side; ++y) {
      z.next_in = const_cast<unsigned char*>(row.data());
      z.avail_in = static_cast<uInt>(row.size());
      // Only the last row finishes the stream; ending it earlier would leave the image short of
      // rows.
      const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
      // A full output buffer may mean that more is pending, so deflate runs again until it leaves
      // room. If the output happened to fit exactly, the extra call adds nothing and the loop
      // ends.
      do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        image.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    // An image is drawn into a unit square; the matrix stretches it to 100 x 100, which covers the
    // whole MediaBox.
    const std::string content = "q 100 0 0 100 0 0 cm /Im0 Do Q";
    // The position in this list fixes the object number: index 0 becomes object 1, the catalog,
    // and index 4 becomes object 5, the image. Reordering entries would break the references
    // between them.
    const std::vector<std::string> objects = {
        "<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]/Resources<</XObject<</Im0 5 0 R>>>>"
        "/Contents 4 0 R>>",
        "<</Length " + std::to_string(content.size()) + ">>stream\n" + content + "\nendstream",
        "<</Type/XObject/Subtype/Image/Width " + std::to_string(side) + "/Height " +
            std::to_string(side) +
            "/ColorSpace/DeviceGray/BitsPerComponent 8/Filter/FlateDecode"
            "/Length " +
            std::to_string(image.size()) + ">>stream\n" + image + "\nendstream"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // Taken before the object is appended, so it is the object's first byte: 9 for the first
      // one, right after the header line.
      offsets.push_back(pdf.size());
      pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const auto xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (auto offset : offsets) {
      const auto number = std::to_string(offset);
      // A cross-reference entry must be exactly 20 bytes, hence the zero padding and the space
      // before the line feed: offset 9 becomes "0000000009 00000 n " and a line feed.
      pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<</Size " + std::to_string(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    const auto path = dir_ / "huge-image.pdf";
    std::ofstream(path, std::ios::binary) << pdf;
    return path;
  }
  static std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Two null images do not count as the same, so a comparison cannot pass because both decoders
  // failed.
  static bool same(const ImageRef& a, const ImageRef& b) {
    return a && b && a->pixelWidth() == b->pixelWidth() && a->pixelHeight() == b->pixelHeight() &&
           a->rgba() == b->rgba();
  }

  fs::path dir_;
};

TEST_F(BoundedDecoding, givesThePictureThatDecodingInThisProcessGives) {
  const auto picture = png(600, 800);
  EXPECT_TRUE(same(createBoundedThumbnail(picture, 160), createThumbnail(picture, 160)));
  const auto page = a4Pdf();
  EXPECT_TRUE(same(renderBoundedPdfFirstPage(page, 80, 80), renderPdfFirstPage(page, 80, 80)));
  EXPECT_EQ(createBoundedThumbnail(dir_ / "missing.png", 160), nullptr);
  const auto encoded = bytesOf(picture);
  const auto scaled = decodeBoundedScaledImage(encoded, 160);
  EXPECT_TRUE(same(scaled, decodeScaledImage(encoded, 160)));
  ASSERT_TRUE(scaled);
  // The limit applies to the longer side: 600 x 800 becomes 120 x 160.
  EXPECT_EQ(scaled->pixelHeight(), 160);
  const std::vector<std::uint8_t> garbage = {1, 2, 3};
  EXPECT_EQ(decodeBoundedScaledImage(garbage, 160), nullptr);
  EXPECT_EQ(decodeBoundedScaledImage({}, 160), nullptr);
}

TEST_F(BoundedDecoding, aFileThatNeedsMoreMemoryThanItsBudgetGivesNothing) {
  // 4000 x 4000 pixels decode into 64 MB before they are scaled down.
  const auto picture = png(4000, 4000);
  EXPECT_EQ(createBoundedThumbnail(picture, 160, {.addressSpaceBytes = 16 << 20}), nullptr);
  EXPECT_NE(createBoundedThumbnail(picture, 160), nullptr);
  const auto encoded = bytesOf(picture);
  EXPECT_EQ(decodeBoundedScaledImage(encoded, 160, {.addressSpaceBytes = 16 << 20}), nullptr);
  EXPECT_NE(decodeBoundedScaledImage(encoded, 160), nullptr);
  EXPECT_EQ(renderBoundedPdfFirstPage(a4Pdf(), 2000, 2000, {.addressSpaceBytes = 1 << 20}),
            nullptr);
}

TEST_F(BoundedDecoding, aPhotoOfMorePixelsThanAnyCapGivesAThumbnailDecodedWhileItScales) {
  // 11000 x 7000 pixels: 231 MB in full, so within 64 MB it can only have been decoded at a
  // fraction of its size.
  GdkPixbuf* photo = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 11000, 7000);
  gdk_pixbuf_fill(photo, 0x2080C0FF);
  const auto jpeg = dir_ / "large.jpg";
  ASSERT_TRUE(gdk_pixbuf_save(photo, jpeg.c_str(), "jpeg", nullptr, "quality", "30", nullptr));
  g_object_unref(photo);
  // 20000 x 20000 points: drawn at the thumbnail's size, never at its own.
  const auto svg = dir_ / "large.svg";
  std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000">)"
                        R"(<rect width="20000" height="10000" fill="#ff0000"/></svg>)";
  struct Case {
    fs::path path;
    int width, height;
  };
  // The longer side becomes 160 and the other follows: 7000 * 160 / 11000 is 101.8, rounded to
  // 102. The square SVG stays square.
  for (const auto& [path, width, height] : {Case{jpeg, 160, 102}, Case{svg, 160, 160}}) {
    const auto image = createBoundedThumbnail(path, 160, {.addressSpaceBytes = 64 << 20});
    ASSERT_TRUE(image) << path;
    EXPECT_EQ(image->pixelWidth(), width) << path;
    EXPECT_EQ(image->pixelHeight(), height) << path;
    const auto encoded = bytesOf(path);
    const auto scaled = decodeBoundedScaledImage(encoded, 160, {.addressSpaceBytes = 64 << 20});
    EXPECT_TRUE(same(scaled, image)) << path;
  }
}

TEST_F(BoundedDecoding, aDecompressionBombEndsAtItsHeaderOrItsBudget) {
  // A PNG header that claims 60000 x 60000 pixels (14 GB), a few bytes of data behind it.
  const auto picture = bytesOf(png(8, 8));
  std::string bomb(picture.begin(), picture.end());
  // Width and height are big-endian at bytes 16 and 20, after the signature, the chunk length and
  // the chunk type. 60000 is 0x0000EA60.
  bomb[16] = bomb[20] = 0, bomb[17] = bomb[21] = 0, bomb[18] = bomb[22] = '\xEA',
  bomb[19] = bomb[23] = '\x60';
  // The checksum covers the chunk type and its 13 data bytes, from byte 12 to 28, and is stored at
  // byte 29, high byte first. With a stale one the file could be refused as corrupt, without its
  // size ever mattering.
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bomb.data() + 12), 17);
  for (int i = 0; i < 4; ++i) bomb[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  const auto path = dir_ / "bomb.png";
  std::ofstream(path, std::ios::binary) << bomb;
  EXPECT_EQ(createBoundedThumbnail(path, 160), nullptr);
  EXPECT_EQ(decodeBoundedScaledImage(bytesOf(path), 160), nullptr);
}

TEST_F(BoundedDecoding, aPdfPageHoldingAHugeImageIsNotDecodedPastItsBudget) {
  // 12000 x 12000 gray pixels: 144 MB before the renderer turns them into colour.
  const auto pdf = pdfWithHugeImage(12'000);
  EXPECT_LT(fs::file_size(pdf), 1u << 20);
  // Past its budget the decoder either gives up or leaves out what it could not hold: the
  // black image never shows.
  const auto page = renderBoundedPdfFirstPage(pdf, 160, 160, {.addressSpaceBytes = 128 << 20});
  if (page) {
    bool drawn = false;
    // Looks at the alpha bytes, at 3, 7, 11 and so on: black pixels have zero colour just as
    // untouched ones do, so only alpha tells them apart.
    for (std::size_t i = 3; i < page->rgba().size(); i += 4) drawn |= page->rgba()[i] != 0;
    EXPECT_FALSE(drawn);
  }
}

TEST_F(BoundedDecoding, aDecodingPastItsDeadlineIsGivenUp) {
  // A zero deadline has passed before any decoding can finish. The budget keeps its default, under
  // which the same picture and page succeed in the first test.
  EXPECT_EQ(createBoundedThumbnail(png(600, 800), 160, {.deadline = milliseconds(0)}), nullptr);
  EXPECT_EQ(renderBoundedPdfFirstPage(a4Pdf(), 80, 80, {.deadline = milliseconds(0)}), nullptr);
  EXPECT_EQ(decodeBoundedScaledImage(bytesOf(png(600, 800)), 160, {.deadline = milliseconds(0)}),
            nullptr);
}

}  // namespace
}  // namespace platform
