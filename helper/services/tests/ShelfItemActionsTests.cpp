/*
 * Exercises what a shelf item can do once it exists: give a thumbnail or an icon, be opened, and
 * be dragged out again. The fixture writes small real files into a temporary directory and wraps
 * their paths in items. Loading a thumbnail directly returns its result at once, whereas making
 * one goes through a background queue and then the main loop, so that test drains the queue before
 * running the loop. Opening is observed through the general pasteboard and the recorded workspace
 * requests.
 */
#include <cairo-pdf.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <vector>

#include "desktop/testing/TemporaryDesktop.h"
#include "pasteboard/Pasteboard.h"
#include "runloop/RunLoop.h"
#include "runloop/SerialQueue.h"
#include "services/ShelfItem.h"
#include "workspace/Workspace.h"

namespace brimlet {
namespace {

namespace fs = std::filesystem;
using platform::Size;
using platform::Url;

class ShelfItemActions : public ::testing::Test {
 protected:
  platform::fixtures::TemporaryDesktop desktop_;

  // The URL is dereferenced unchecked, so the path must be one that converts. The name "f" is
  // arbitrary, since file tests depend on the path alone.
  ShelfItem file(const fs::path& path) {
    return ShelfItem(ShelfItemKind::file(*Url::fileURLWithPath(path.string())), "f");
  }
  // The contents are PNG data whatever name the caller picks, so the extension can be varied on
  // its own. The save is checked with EXPECT because GoogleTest's ASSERT macros cannot be used in
  // a function that returns a value.
  fs::path png(const char* name, int width, int height) {
    const auto path = desktop_.dir() / name;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, 0x336699ff);
    EXPECT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    return path;
  }
  // The size is in points, the unit of cairo's PDF surfaces. Destroying the surface finishes the
  // document, so the path may be read only after that.
  fs::path a4Pdf(const char* name) {
    const auto path = desktop_.dir() / name;
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 595, 842);
    cairo_surface_show_page(surface);
    cairo_surface_destroy(surface);
    return path;
  }
  fs::path textFile(const char* name) {
    const auto path = desktop_.dir() / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << "not a picture\n";
    return path;
  }
  static std::string loaded(const platform::ui::ItemProvider& provider, const std::string& type) {
    std::optional<platform::ui::ProvidedItem> item;
    provider.loadItem(type, [&](std::optional<platform::ui::ProvidedItem> got) { item = got; });
    platform::ui::drainItemLoads();
    return item ? std::string(item->bytes.begin(), item->bytes.end()) : "<none>";
  }

  platform::VirtualMainLoop main_;
};

// Twice the request is a box of 160 by 160 pixels. The 600 by 800 picture is scaled by 160 / 800 =
// 0.2 to 120 by 160, keeping its shape in pixels while its point size becomes the square asked
// for. The upper-case extension must count as well.
TEST_F(ShelfItemActions, anImageThumbnailFitsTwiceTheRequestAndTakesItsPointSize) {
  const auto image = file(png("portrait.PNG", 600, 800)).loadThumbnail({80, 80});
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 120);
  EXPECT_EQ(image->pixelHeight(), 160);
  EXPECT_EQ(image->size(), (Size{80, 80}));  // squeezed into the requested square
}

// Unlike an image, a PDF gets one pixel per point and loses its proportions. Fitted into 120 by
// 40, the page would be only about 28 pixels wide; the expected 120 shows that it is stretched.
TEST_F(ShelfItemActions, aPdfThumbnailStretchesTheFirstPageOverTheRequest) {
  const auto image = file(a4Pdf("scan.PDF")).loadThumbnail({80, 80});
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixelWidth(), 80);
  EXPECT_EQ(image->pixelHeight(), 80);
  EXPECT_EQ(image->size(), (Size{80, 80}));
  EXPECT_EQ(file(a4Pdf("wide.pdf")).loadThumbnail({120, 40})->pixelWidth(), 120);
}

TEST_F(ShelfItemActions, onlyImageAndPdfFilesThatDecodeGiveAThumbnail) {
  const ShelfItem link(ShelfItemKind::link(*Url::withString("https://example.com/cat.png")), "c");
  const ShelfItem text(ShelfItemKind::text("cat.png"), "cat.png");
  // In turn: no extension, two files whose contents belie their extension, a file that does not
  // exist, and a link and a text that merely end in .png.
  const ShelfItem items[] = {file(textFile("Makefile")),
                             file(textFile("fake.png")),
                             file(textFile("fake.pdf")),
                             file(desktop_.dir() / "gone.png"),
                             link,
                             text};
  for (const auto& item : items) EXPECT_EQ(item.loadThumbnail({80, 80}), nullptr) << item.name();
  // The page itself is good here, so the zero width alone has to rule out a thumbnail.
  EXPECT_EQ(file(a4Pdf("page.pdf")).loadThumbnail({0, 80}), nullptr);
}

TEST_F(ShelfItemActions, onlyRegularFilesAreReadForAThumbnail) {
  // Opening a FIFO waits for a writer that never comes: read, it would hang the main loop.
  for (const char* name : {"pipe.png", "pipe.pdf"})
    ASSERT_EQ(mkfifo((desktop_.dir() / name).c_str(), 0600), 0);
  fs::create_directory(desktop_.dir() / "album.png");
  // What counts is the target of the link, not the link: a check that did not follow it would
  // refuse this picture.
  fs::create_symlink(png("real.png", 4, 4), desktop_.dir() / "link.png");
  EXPECT_EQ(file(desktop_.dir() / "pipe.png").loadThumbnail({80, 80}), nullptr);
  EXPECT_EQ(file(desktop_.dir() / "pipe.pdf").loadThumbnail({80, 80}), nullptr);
  EXPECT_EQ(file(desktop_.dir() / "album.png").loadThumbnail({80, 80}), nullptr);
  EXPECT_NE(file(desktop_.dir() / "link.png").loadThumbnail({80, 80}),
            nullptr);  // to a regular file
}

TEST_F(ShelfItemActions, aThumbnailIsMadeOffTheMainLoopOnceAndKeptForTheItemsCopies) {
  const auto item = file(png("photo.png", 600, 800));
  const ShelfItem copy = item;
  std::vector<platform::ImageRef> made;
  const auto collect = [&made](platform::ImageRef image) { made.push_back(std::move(image)); };
  // Both requests come before the main loop has stored anything, so the second finds no finished
  // image and has to share the work of the first.
  item.makeThumbnail({80, 80}, collect);
  copy.makeThumbnail({80, 80}, collect);
  EXPECT_EQ(item.madeThumbnail({80, 80}), nullptr) << "stored only on the main loop";
  // Decoding ends on the queue and delivery happens on the main loop, so the queue is drained
  // first. The wait is bounded, so a stuck decoder fails the test instead of hanging it.
  ASSERT_TRUE(shelfThumbnailQueue().drain(std::chrono::seconds(20)));
  main_.loop().runUntilIdle();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0], made[1]) << "one decoding for both";
  EXPECT_EQ(made[0]->size(), (Size{80, 80}));
  EXPECT_EQ(copy.madeThumbnail({80, 80}), made[0]);
  EXPECT_EQ(item.madeThumbnail({40, 40}), nullptr) << "made for another size";
  // No callback may follow for a size already made. The drain and loop run further down also give
  // a wrong call the chance to show up.
  item.makeThumbnail({80, 80}, [](platform::ImageRef) { ADD_FAILURE() << "made already"; });

  // A file that gives none tells no one, and is not decoded again.
  const auto fake = file(textFile("fake.png"));
  fake.makeThumbnail({80, 80}, [](platform::ImageRef) { ADD_FAILURE() << "nothing to show"; });
  ASSERT_TRUE(shelfThumbnailQueue().drain(std::chrono::seconds(20)));
  main_.loop().runUntilIdle();
  EXPECT_EQ(fake.madeThumbnail({80, 80}), nullptr);
}

TEST_F(ShelfItemActions, openingATextLeavesItAloneOnTheGeneralPasteboard) {
  auto& pasteboard = platform::Pasteboard::general();
  pasteboard.clearContents();
  // Two file entries go in first, so that the single text entry found later proves that opening
  // replaced the contents and did not add to them.
  ASSERT_TRUE(
      pasteboard.writeFileURLs({*Url::fileURLWithPath("/tmp/a"), *Url::fileURLWithPath("/tmp/b")}));
  ShelfItem(ShelfItemKind::text("copied words"), "copied words").open();
  const auto items = pasteboard.items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].types(),
            std::vector<std::string>{std::string(platform::kPasteboardTypeString)});
  EXPECT_EQ(pasteboard.stringForType(platform::kPasteboardTypeString), "copied words");
  EXPECT_TRUE(platform::openRequests().empty());
}

TEST_F(ShelfItemActions, openingAFileOrLinkAsksTheWorkspace) {
  file("/tmp/Quarterly Report.pdf").open();
  ShelfItem(ShelfItemKind::link(*Url::withString("https://example.com/x")), "x").open();
  // The whole list is compared, so it must start empty and keep the order of the calls. The space
  // in the path appears as %20.
  EXPECT_EQ(
      platform::openRequests(),
      (std::vector<std::string>{"file:///tmp/Quarterly%20Report.pdf", "https://example.com/x"}));
}

TEST_F(ShelfItemActions, aDragOffersTheFileUrlTheLinkOrThePlainText) {
  const auto fileProvider = file("/tmp/a b.txt").itemProvider();
  EXPECT_EQ(fileProvider.registeredTypes(), std::vector<std::string>{"public.file-url"});
  // Only the file URL type is registered, yet the question about plain URLs is answered yes,
  // because a file URL conforms to it. Plain text does not, as the last check shows.
  EXPECT_TRUE(fileProvider.hasItemConformingTo(platform::ui::types::url));
  EXPECT_EQ(loaded(fileProvider, "public.file-url"), "file:///tmp/a%20b.txt");

  const ShelfItem link(ShelfItemKind::link(*Url::withString("https://example.com/")), "e");
  EXPECT_EQ(link.itemProvider().registeredTypes(), std::vector<std::string>{"public.url"});
  EXPECT_EQ(loaded(link.itemProvider(), "public.url"), "https://example.com/");

  const ShelfItem text(ShelfItemKind::text("héllo"), "héllo");
  EXPECT_EQ(loaded(text.itemProvider(), "public.utf8-plain-text"), "héllo");
  EXPECT_FALSE(text.itemProvider().hasItemConformingTo(platform::ui::types::url));
}

TEST_F(ShelfItemActions, aFileWhoseNameIsNotUtf8IsThumbnailedOpenedAndDraggedByItsBytes) {
  // The byte E9 has to come back as %E9 in the URL. A detour through UTF-8 text would replace it,
  // and the path would then name a different file.
  const auto latin1 = desktop_.dir() / "caf\xE9.png";  // valid on Linux, not UTF-8
  fs::rename(png("cafe.png", 30, 40), latin1);
  const auto item = file(latin1);
  EXPECT_NE(item.loadThumbnail({80, 80}), nullptr);
  EXPECT_NE(item.icon(), nullptr);
  EXPECT_TRUE(item.isImageFile());
  const std::string url = item.kind().url().absoluteString();
  EXPECT_NE(url.find("caf%E9.png"), std::string::npos) << url;
  item.open();
  EXPECT_EQ(platform::openRequests(), std::vector<std::string>{url});
  EXPECT_EQ(loaded(item.itemProvider(), "public.file-url"), url);
}

TEST_F(ShelfItemActions, onlyFilesHaveAWorkspaceIcon) {
  EXPECT_NE(file(textFile("notes.txt")).icon(), nullptr);
  EXPECT_EQ(ShelfItem(ShelfItemKind::text("t"), "t").icon(), nullptr);
}

}  // namespace
}  // namespace brimlet
