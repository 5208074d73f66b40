/*
 * Checks what a shelf item says about itself: its extension, whether it counts as an image or a
 * PDF, its kind, its id and the time it was added. Items are built straight from paths, addresses
 * and texts, and no file is read or created. The fixture only supplies a main loop whose time the
 * tests can move.
 */
#include "services/ShelfItem.h"

#include <gtest/gtest.h>

#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

using platform::Url;

// The fixed name "file" has no suffix, so an extension that a test sees can only come from the
// path.
ShelfItem fileItem(const char* path) {
  return ShelfItem(ShelfItemKind::file(*Url::fileURLWithPath(path)), "file");
}

class ShelfItemModel : public testing::Test {
 protected:
  platform::VirtualMainLoop main_;
};

// Only the part after the last dot counts, so "archive.tar.gz" gives "gz", and a name that ends in
// a dot gives no extension at all. Lower-casing reaches beyond ASCII, from "ÉPS" to "éps". The
// suffix must match as a whole: "icon" is no image although "ico" is.
TEST_F(ShelfItemModel, fileExtensionsAreLowerCasedAndDecideImageAndPdf) {
  const struct {
    const char* path;
    std::optional<std::string> extension;
    bool image, pdf;
  } cases[] = {
      {"/home/u/Photo.JPG", "jpg", true, false},
      {"/home/u/scan.PDF", "pdf", false, true},
      {"/home/u/archive.tar.gz", "gz", false, false},
      {"/home/u/Makefile", std::nullopt, false, false},
      {"/home/u/trailing.", std::nullopt, false, false},
      {"/home/u/Logo.SVG", "svg", true, false},
      {"/home/u/ÉTÉ.ÉPS", "éps", false, false},
      {"/home/u/icon.icon", "icon", false, false},
  };
  for (const auto& c : cases) {
    const auto item = fileItem(c.path);
    EXPECT_EQ(item.fileExtension(), c.extension) << c.path;
    EXPECT_EQ(item.isImageFile(), c.image) << c.path;
    EXPECT_EQ(item.isPDFFile(), c.pdf) << c.path;
  }
}

TEST_F(ShelfItemModel, everyImageExtensionOfTheListCounts) {
  for (const char* ext :
       {"png", "jpg", "jpeg", "gif", "webp", "heic", "heif", "tiff", "tif", "bmp", "svg", "ico"})
    EXPECT_TRUE(fileItem((std::string("/x/a.") + ext).c_str()).isImageFile()) << ext;
}

// The link address and the text both end in a known suffix, which must not count: only file items
// have an extension.
TEST_F(ShelfItemModel, linksAndTextsHaveNoExtension) {
  const ShelfItem link(ShelfItemKind::link(*Url::withString("https://example.com/cat.png")), "cat");
  const ShelfItem text(ShelfItemKind::text("notes.pdf"), "notes.pdf");
  for (const auto* item : {&link, &text}) {
    EXPECT_FALSE(item->fileExtension().has_value());
    EXPECT_FALSE(item->isImageFile());
    EXPECT_FALSE(item->isPDFFile());
  }
  EXPECT_EQ(link.kind().which(), ShelfItemKind::Case::link);
  EXPECT_EQ(link.kind().url().absoluteString(), "https://example.com/cat.png");
  EXPECT_EQ(text.kind().which(), ShelfItemKind::Case::text);
  EXPECT_EQ(text.kind().text(), "notes.pdf");
}

TEST_F(ShelfItemModel, twoDropsOfTheSameFileAreTwoItemsStampedNow) {
  // Moves the time off its starting point before the items are made. The stamp is later compared
  // for exact equality, so the clock has to stand still between creation and check.
  main_.loop().advanceBy(platform::seconds(5));
  const auto first = fileItem("/tmp/a.png");
  const auto second = fileItem("/tmp/a.png");
  EXPECT_NE(first.id(), second.id());
  EXPECT_EQ(first.id().size(), 36u);
  EXPECT_EQ(first.addedAt(), platform::Date::now());
  EXPECT_EQ(first.kind().url().absoluteString(), "file:///tmp/a.png");
  EXPECT_EQ(first.name(), "file");
}

}  // namespace
}  // namespace brimlet
