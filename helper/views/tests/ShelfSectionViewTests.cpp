/*
 * Exercises the shelf section in a 300 by 80 point host, on a virtual main loop and a temporary
 * desktop. Items arrive by a simulated drop or are set on the state, and the results are read from
 * the model, the view tree, the text dump or rendered pixels. Work passes through item loads, the
 * main loop, the thumbnail queue and the loop again, and settle() runs these stages in that order
 * before letting the animations finish. Tests of an animation's middle, or of a thumbnail still
 * being made, take those steps separately. The later fixtures add tiles of real files and
 * comparisons with reference images.
 */
#include "views/ShelfSectionView.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "desktop/testing/TemporaryDesktop.h"
#include "pasteboard/Pasteboard.h"
#include "runloop/RunLoop.h"
#include "runloop/SerialQueue.h"
#include "testing/SourceTree.h"
#include "ui/AnimationCurve.h"
#include "ui/HostingView.h"
#include "ui/testing/ReferenceImage.h"
#include "workspace/Workspace.h"

namespace brimlet {
namespace {

using namespace platform::ui;
using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Url;

// Offers the bytes unchanged under a single type, so a test can also hand over data that does not
// decode.
ItemProvider provider(std::string_view type, std::string_view bytes) {
  return ItemProvider().registerData(std::string(type), Bytes(bytes.begin(), bytes.end()));
}

// The text serves as both content and name, without the shortening that a dropped text goes
// through.
ShelfItem textItem(const std::string& text) {
  return ShelfItem(ShelfItemKind::text(text), text);
}

// The view must exist and be painted with a plain colour, as the paint is read without a check.
double opacityOf(const ViewInfo& view) {
  return std::get<Color>(*view.paint).opacity;
}

class ShelfSection : public testing::Test {
 protected:
  void SetUp() override { host_.observe(state_); }
  void open() {
    state_.isShelfActive = true;
    settle();
  }
  // Lets loads complete, their items land and every spring come to rest.
  void settle() {
    // The loads come first so that the next turn of the loop can add their items. Only then do the
    // new tiles exist and ask for thumbnails, which the decoder step waits for.
    drainItemLoads();
    main_.loop().runUntilIdle();
    answerThumbnails();
    // Virtual time, so this costs no real waiting. Two seconds outlast the springs and eases the
    // tests sample.
    main_.loop().advanceBy(platform::seconds(2));
  }
  // The tiles' thumbnails are made off the main loop: here their decoder answers.
  void answerThumbnails() {
    // Waits up to twenty real seconds for the queue to empty. A failed ASSERT here leaves only
    // this helper; the test that called it goes on.
    ASSERT_TRUE(shelfThumbnailQueue().drain(std::chrono::seconds(20)))
        << "the thumbnails' decoder never answered";
    // The finished thumbnails reach their tiles on the main loop, so it has to turn once more
    // after the queue is empty.
    main_.loop().runUntilIdle();
  }
  // Turns of the main loop and two seconds of its time, the decoder left as it is.
  void runWithoutTheDecoder() {
    main_.loop().runUntilIdle();
    main_.loop().advanceBy(platform::seconds(2));
  }
  bool drop(const std::vector<ItemProvider>& providers) {
    // The host's answer is kept from before the loads run, so it tells whether the types were
    // accepted, not whether an item came out of them.
    const bool accepted = host_.drop({150, 40}, providers);
    settle();
    return accepted;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& item : state_.shelfItems()) out.push_back(item.name());
    return out;
  }
  // Every text drawn, in tree order.
  std::vector<std::string> texts() const {
    // Captures what stands between the quotes after the parenthesised group. A drawn text that
    // itself contained a quote would be cut at that point.
    static const std::regex kText(R"re(Text \([^)]*\) "([^"]*)")re");
    // The regex iterators point into this string, so it needs a name that outlives the loop.
    const std::string dump = host_.dump();
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), kText);
         it != std::sregex_iterator(); ++it)
      out.push_back((*it)[1]);
    return out;
  }
  bool dumpHas(const std::string& line) const {
    return host_.dump().find(line) != std::string::npos;
  }
  // Uses the frame as currently laid out, so settle first if the view may still be moving. An
  // index with no matching view fails in at().
  Point centreOf(const std::string& name, std::size_t index = 0) const {
    return host_.findAll(name).at(index).frame.center();
  }

  platform::fixtures::TemporaryDesktop desktop_;
  platform::VirtualMainLoop main_;
  OverlayState state_;
  // Built from state_, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  HostingView host_{ShelfSectionView{state_}, {300, 80}};
};

TEST_F(ShelfSection, drawsNothingAndTakesNoSpaceUntilTheShelfIsActive) {
  state_.shelfItems = {textItem("kept")};
  settle();
  EXPECT_EQ(host_.find("ShelfSectionView").frame.size, (platform::Size{0, 0}));
  EXPECT_TRUE(host_.displayList().empty());
  // Goes to the host directly because the refusal itself is under test: an inactive shelf must
  // turn down even a type it would accept when open.
  EXPECT_FALSE(host_.drop({150, 40}, {provider(types::utf8PlainText, "x")}));
  open();
  EXPECT_EQ(host_.find("ShelfSectionView").frame.size.width, 300);
}

TEST_F(ShelfSection, emptyItShowsTheTitleAndAFullWidthDashedDropZone) {
  open();
  EXPECT_EQ(texts(), (std::vector<std::string>{"Shelf", "Drop files here"}));
  EXPECT_FALSE(host_.find("Button").exists);
  const auto zone = host_.find("dropZone");
  EXPECT_EQ(zone.frame.size, (platform::Size{300, 40}));
  const auto border = host_.find("dropZoneBorder");
  // The resting look: a faint border and a fully transparent fill. The drag test below raises
  // these to 0.3 and 0.04.
  EXPECT_NEAR(opacityOf(border), 0.1, 1e-9);
  EXPECT_NEAR(opacityOf(host_.find("dropZoneFill")), 0, 1e-9);
  EXPECT_NE(host_.dump().find("strokeBorder"), std::string::npos);
  // Header and zone 6 points apart, leading-aligned.
  const auto title = host_.find("shelfHeader");
  EXPECT_EQ(title.frame.minX(), 0);
  EXPECT_NEAR(zone.frame.minY() - title.frame.maxY(), 6, 1e-9);
}

TEST_F(ShelfSection, aFileDraggedOverHighlightsTheZoneWithinAFifthOfASecondAndLeavingUndoesIt) {
  open();
  const auto file = provider(types::fileURL, "file:///tmp/a.txt");
  host_.dragMoved({150, 50}, {file});
  // The highlight starts on this turn of the loop, so the times that follow are measured from
  // here.
  main_.loop().runUntilIdle();
  main_.loop().advanceBy(platform::seconds(0.1));
  const double midway = opacityOf(host_.find("dropZoneBorder"));
  EXPECT_GT(midway, 0.1);
  EXPECT_LT(midway, 0.3);
  // Halfway through a 0.2 second ease-out from 0.1 to 0.3. The expected value comes from the
  // curve, since an eased midpoint is not simply 0.2.
  EXPECT_NEAR(midway, sampleAnimation(platform::Animation::easeOut(0.2), 0.1, 0.1, 0.3).value,
              1e-6);
  main_.loop().advanceBy(platform::seconds(0.1));
  EXPECT_NEAR(opacityOf(host_.find("dropZoneBorder")), 0.3, 1e-9);
  EXPECT_NEAR(opacityOf(host_.find("dropZoneFill")), 0.04, 1e-9);
  EXPECT_TRUE(dumpHas("\"arrow.down.doc\" 10pt medium default rgba(1,1,1,0.4)"));
  EXPECT_TRUE(dumpHas("\"Drop files here\" 10pt medium rounded rgba(1,1,1,0.4)"));
  host_.dragExited();
  main_.loop().runUntilIdle();
  main_.loop().advanceBy(platform::seconds(0.2));
  EXPECT_NEAR(opacityOf(host_.find("dropZoneBorder")), 0.1, 1e-9);
}

TEST_F(ShelfSection, aDragOfNoAcceptedTypeDoesNotHighlightAndAddsNothing) {
  open();
  // Offers raw image data only, with no file URL, link or text beside it, so the section has no
  // type it can take.
  const auto rawImage = provider(types::png, "\x89PNG");
  host_.dragMoved({150, 50}, {rawImage});
  settle();
  EXPECT_NEAR(opacityOf(host_.find("dropZoneBorder")), 0.1, 1e-9);
  EXPECT_FALSE(drop({rawImage}));
  EXPECT_TRUE(state_.shelfItems().empty());
}

TEST_F(ShelfSection, dropsAddNamedItemsAndCountAsAcceptedEvenWhenNothingDecodes) {
  open();
  EXPECT_TRUE(drop({provider(types::fileURL, "file:///Users/me/a.png"),
                    provider(types::fileURL, "file:///Users/me/Notes%20Q3.txt"),
                    provider(types::fileURL, "file:///Users/me/Projects/")}));
  // A file is named by the last part of its path with the escapes decoded: "Notes%20Q3.txt"
  // becomes "Notes Q3.txt", and the trailing slash of "Projects/" is dropped.
  EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "Notes Q3.txt", "Projects"}));
  EXPECT_TRUE(drop({provider(types::url, "https://news.example.com/2026/12/story.html")}));
  // This address has no host to name the item by, so the whole address becomes the name.
  EXPECT_TRUE(drop({provider(types::url, "about:blank")}));
  // The byte E9 followed by a space is not valid UTF-8. The drop is still accepted because its
  // type is, yet the list of names below stays at five.
  EXPECT_TRUE(drop({provider(types::utf8PlainText, "caf\xE9 is not UTF-8")}));
  EXPECT_EQ(names(), (std::vector<std::string>{"a.png", "Notes Q3.txt", "Projects",
                                               "news.example.com", "about:blank"}));
  EXPECT_EQ(texts().back(), "Clear");
  const auto drawn = texts();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "5"), drawn.end());
  EXPECT_EQ(host_.findAll("ShelfItemCell").size(), 5u);
  // Index 3 is the web link, the fourth item added.
  EXPECT_EQ(host_.findAll("icon").at(3).symbol, "globe");
}

TEST_F(ShelfSection, aDroppedTextIsNamedByItsFirstThirtyCharactersWithMarksAndEmojiWhole) {
  open();
  // 28 letters, then "e" + combining acute, then a thumbs-up with its skin tone, then more.
  const std::string head = std::string(28, 'a') + "e\xCC\x81" + "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  const std::string hundred = head + std::string(70, 'z');
  drop({provider(types::utf8PlainText, hundred), provider(types::utf8PlainText, "ten chars.")});
  ASSERT_EQ(state_.shelfItems().size(), 2u);
  EXPECT_EQ(state_.shelfItems()[0].name(), head);
  // Only the name is shortened; the item keeps the full text of a hundred characters.
  EXPECT_EQ(state_.shelfItems()[0].kind().text(), hundred);
  EXPECT_EQ(state_.shelfItems()[1].name(), "ten chars.");
  EXPECT_EQ(host_.findAll("icon").at(0).symbol, "text.quote");
}

TEST_F(ShelfSection, aDroppedItemComesInScaledFromSixTenthsAndFadingIn) {
  open();
  // One item is in place and at rest beforehand, so the row already exists and the second cell is
  // the one arriving.
  state_.shelfItems = {textItem("first")};
  settle();
  // The fixture's drop() would settle and skip the transition, so the steps are taken singly:
  // load, one run of the loop to add the item, then 0.03 seconds of the spring.
  host_.drop({150, 40}, {provider(types::utf8PlainText, "second")});
  drainItemLoads();
  main_.loop().runUntilIdle();
  main_.loop().advanceBy(platform::seconds(0.03));
  const auto arriving = host_.findAll("ShelfItemCell").at(1);
  EXPECT_GT(arriving.opacity, 0);
  EXPECT_LT(arriving.opacity, 1);
  EXPECT_GT(arriving.frame.size.width, 44 * 0.6 - 1e-6);
  EXPECT_LT(arriving.frame.size.width, 44);
  // On the drop's spring.
  const double q = sampleAnimation(platform::Animation::spring(0.35, 0.75), 0.03, 0, 1).value;
  EXPECT_NEAR(arriving.opacity, q, 1e-6);
  EXPECT_NEAR(arriving.frame.size.width, 44 * (0.6 + 0.4 * q), 1e-6);
  settle();
  EXPECT_DOUBLE_EQ(host_.findAll("ShelfItemCell").at(1).opacity, 1);
  EXPECT_NEAR(host_.findAll("ShelfItemCell").at(1).frame.size.width, 44, 1e-6);
}

TEST_F(ShelfSection, clearEmptiesTheShelfAndBringsBackTheDropZoneWithTheShelfStillOpen) {
  open();
  for (int i = 0; i < 5; ++i) drop({provider(types::utf8PlainText, "item " + std::to_string(i))});
  ASSERT_EQ(state_.shelfItems().size(), 5u);
  // The tiles draw no names, so five text items add only the separator, the count and the Clear
  // button to the texts.
  EXPECT_EQ(texts(), (std::vector<std::string>{"Shelf", "\u00B7", "5", "Clear"}));
  host_.click(centreOf("clearButton"));
  main_.loop().runUntilIdle();
  main_.loop().advanceBy(platform::seconds(0.05));
  // The drop zone fades in on the shelf's spring.
  EXPECT_NEAR(host_.find("dropZone").opacity,
              sampleAnimation(platform::Animation::spring(0.3, 0.8), 0.05, 0, 1).value, 1e-6);
  settle();
  EXPECT_TRUE(state_.shelfItems().empty());
  EXPECT_TRUE(state_.isShelfActive());
  EXPECT_EQ(texts(), (std::vector<std::string>{"Shelf", "Drop files here"}));
  EXPECT_TRUE(host_.find("dropZone").exists);
}

TEST_F(ShelfSection, theHoverButtonRemovesOnlyItsItemAndTheOthersSpringIntoTheGap) {
  open();
  state_.shelfItems = {textItem("one"), textItem("two"), textItem("three")};
  settle();
  const double thirdX = host_.findAll("ShelfItemCell").at(2).frame.minX();
  // The remove button exists only while the pointer is over its tile, so the hover has to come
  // before the click.
  host_.pointerMoved(centreOf("ShelfItemCell", 1));
  settle();
  ASSERT_TRUE(host_.find("removeButton").exists);
  host_.click(centreOf("removeButton"));
  // Read without another turn of the loop: the item leaves the model during the click, and only
  // the movement of the tiles takes time.
  EXPECT_EQ(names(), (std::vector<std::string>{"one", "three"}));
  // The button takes the tap: the tile under it does not open its text.
  EXPECT_EQ(platform::Pasteboard::general().stringForType(platform::kPasteboardTypeString),
            std::nullopt);
  main_.loop().runUntilIdle();
  main_.loop().advanceBy(platform::seconds(0.05));
  // Taking the last cell finds the third tile whether or not the removed one is still in the tree.
  const double moving = host_.findAll("ShelfItemCell").back().frame.minX();
  EXPECT_LT(moving, thirdX);
  // Tiles stand 52 points apart, a 44 point cell and an 8 point gap, so closing the gap moves the
  // third tile by exactly that much.
  EXPECT_GT(moving, thirdX - 52);
  EXPECT_NEAR(
      moving,
      thirdX - 52 * sampleAnimation(platform::Animation::spring(0.3, 0.8), 0.05, 0, 1).value, 1e-6);
  settle();
  EXPECT_NEAR(host_.findAll("ShelfItemCell").back().frame.minX(), thirdX - 52, 1e-6);
}

TEST_F(ShelfSection, tappingATextTilePutsItOnTheGeneralPasteboardAndChangesNothingElse) {
  open();
  state_.shelfItems = {textItem("paste me")};
  settle();
  // Remembered before the tap to show that copying the text does not change the panel's phase.
  const auto phase = state_.phase();
  host_.click(centreOf("ShelfItemCell"));
  EXPECT_EQ(platform::Pasteboard::general().stringForType(platform::kPasteboardTypeString),
            "paste me");
  EXPECT_EQ(state_.phase(), phase);
  EXPECT_EQ(state_.shelfItems().size(), 1u);
}

TEST_F(ShelfSection, tappingAFileOrLinkTileOpensItAndDraggingOneCarriesIt) {
  open();
  drop({provider(types::fileURL, "file:///tmp/report.pdf"),
        provider(types::url, "https://example.com/")});
  host_.click(centreOf("ShelfItemCell", 0));
  host_.click(centreOf("ShelfItemCell", 1));
  // The list keeps the order of the clicks, so the file comes before the link.
  EXPECT_EQ(platform::openRequests(),
            (std::vector<std::string>{"file:///tmp/report.pdf", "https://example.com/"}));
  const auto dragged = host_.beginDrag(centreOf("ShelfItemCell", 0));
  ASSERT_TRUE(dragged);
  EXPECT_EQ(dragged->registeredTypes(), std::vector<std::string>{"public.file-url"});
}

TEST_F(ShelfSection, hoveringATileEnlargesAndBrightensItAndShowsTheRemoveButtonOnItsCorner) {
  open();
  state_.shelfItems = {textItem("one")};
  settle();
  // Kept to show that the tile grows about its own centre: the width changes while the horizontal
  // middle stays.
  const auto before = host_.find("tile");
  EXPECT_FALSE(host_.find("removeButton").exists);
  host_.pointerMoved(centreOf("tile"));
  main_.loop().runUntilIdle();
  main_.loop().advanceBy(platform::seconds(0.05));
  // Sampled 0.05 seconds into the hover spring, on the way from 40 to 43.2 points.
  EXPECT_NEAR(
      host_.find("tile").frame.size.width,
      40 * (1 + 0.08 * sampleAnimation(platform::Animation::spring(0.2, 0.6), 0.05, 0, 1).value),
      1e-6);
  settle();
  const auto tile = host_.find("tile");
  EXPECT_NEAR(tile.frame.size.width, 40 * 1.08, 1e-6);
  EXPECT_NEAR(tile.frame.midX(), before.frame.midX(), 1e-6);
  EXPECT_TRUE(dumpHas("rgba(0,0,0,0.4) radius 4 offset 0, 2"));
  EXPECT_NEAR(opacityOf(host_.find("tileBorder")), 0.16, 1e-9);
  const auto button = host_.find("removeButton");
  ASSERT_TRUE(button.exists);
  // It overhangs the corner by 4 points right and up, both grown with the cell.
  EXPECT_NEAR(button.frame.maxX() - tile.frame.maxX(), 4 * 1.08, 1e-6);
  // The button scales together with the tile, so its 4 point overhang measures 4.32 points on
  // screen.
  EXPECT_NEAR(tile.frame.minY() - button.frame.minY(), 4 * 1.08, 1e-6);
  host_.pointerExited();
  settle();
  EXPECT_FALSE(host_.find("removeButton").exists);
  EXPECT_NEAR(host_.find("tile").frame.size.width, 40, 1e-6);
}

// A committed file for the tiles to show.
std::filesystem::path shelfFile(const std::string& name) {
  return platform::testcases::sourceTreePath("helper/views/tests/fixtures/shelf-files") / name;
}

// Tiles of files: the committed photo (stored on its side with an EXIF orientation that turns
// it upright: orange on the right, blue on the left) and one-page PDF (a blue band on top),
// and files made here.
class ShelfThumbnails : public ShelfSection {
 protected:
  // Can be called repeatedly in one test: the shelf just stays open and the new file takes the
  // place of the earlier one.
  void show(const std::filesystem::path& path) {
    open();
    place(path);
    settle();
  }
  // Replaces the whole list with one file and does not settle, so a test can look at the tile
  // before its thumbnail is ready.
  void place(const std::filesystem::path& path) {
    state_.shelfItems = {
        ShelfItem(ShelfItemKind::file(*Url::fileURLWithPath(path.string())), path.filename())};
  }
  // The pixel at a point of the tile, in points from its top leading corner.
  platform::ui::Bitmap::Pixel tilePixel(double x, double y) const {
    const Rect tile = host_.find("tile").frame;
    // The factor 2 turns points into bitmap pixels: a spot 6 points in from the tile's edge is 12
    // pixels in.
    return host_.render().pixel(static_cast<int>((tile.minX() + x) * 2),
                                static_cast<int>((tile.minY() + y) * 2));
  }
  // The one image drawn: the thumbnail as loaded.
  platform::ImageRef drawnImage() const {
    // Stays null when no image is drawn, so callers check it before use. A second image is
    // reported as a failure.
    platform::ImageRef found;
    for (const auto& item : host_.displayList()) {
      if (item.kind != DisplayItem::Kind::image) continue;
      EXPECT_FALSE(found) << "more than one image";
      found = item.image;
    }
    return found;
  }
  // The badge's capsule, as the dump draws it.
  std::optional<Rect> badge() const {
    static const std::regex kCapsule(
        R"re(Capsule fill \(([-\d.]+), ([-\d.]+), ([-\d.]+), ([-\d.]+)\) material)re");
    const std::string dump = host_.dump();
    std::smatch m;
    // No capsule in the dump means no badge. Otherwise the four captured numbers are passed on as
    // the rectangle's x, y, width and height.
    if (!std::regex_search(dump, m, kCapsule)) return std::nullopt;
    return Rect(std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]));
  }
};

TEST_F(ShelfThumbnails, anImageTileShowsTheWholeUprightPictureSqueezedWithItsExtensionBadge) {
  show(shelfFile("turned-photo.png"));
  const auto tile = host_.find("tile");
  EXPECT_EQ(host_.find("thumbnail").frame, tile.frame);  // squeezed into the square, not cropped
  EXPECT_FALSE(host_.find("icon").exists);
  // Sampled at mid-height near the two sides, where an unturned or mirrored picture would show the
  // wrong colours.
  const auto left = tilePixel(6, 20), right = tilePixel(34, 20);
  EXPECT_GT(left.b, 150);  // upright: blue on the left...
  EXPECT_LT(left.r, 100);
  EXPECT_GT(right.r, 200);  // ...orange on the right
  EXPECT_LT(right.b, 100);
  const auto drawn = texts();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "PNG"), drawn.end());
  const auto capsule = badge();
  ASSERT_TRUE(capsule);
  EXPECT_NEAR(capsule->minX() - tile.frame.minX(), 3, 1e-6);
  EXPECT_NEAR(tile.frame.maxY() - capsule->maxY(), 3, 1e-6);
  // Asked for at twice the tile's side.
  const auto image = drawnImage();
  ASSERT_TRUE(image);
  // Two pixels for each of the tile's 40 points. The size also shows that the small image is what
  // gets drawn, not the picture at its full size.
  EXPECT_EQ(image->size(), (platform::Size{80, 80}));
}

TEST_F(ShelfThumbnails, aPdfTileShowsItsFirstPageStretchedWithAPdfBadge) {
  show(shelfFile("one-page.pdf"));
  EXPECT_EQ(host_.find("thumbnail").frame, host_.find("tile").frame);
  // One point lies just under the top edge and one well down the left side, so a page drawn upside
  // down fails both colour checks.
  const auto top = tilePixel(20, 3), lower = tilePixel(2, 26);
  EXPECT_GT(top.b, 150);  // the page's blue band
  EXPECT_LT(top.r, 80);
  EXPECT_GT(lower.r, 200);  // white paper below it
  EXPECT_GT(lower.g, 200);
  const auto drawn = texts();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "PDF"), drawn.end());
  EXPECT_TRUE(badge());
  const auto image = drawnImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (platform::Size{80, 80}));
}

TEST_F(ShelfThumbnails, otherFilesAndFilesThatCannotBeReadShowTheirIconWithoutABadge) {
  const auto notes = desktop_.dir() / "notes.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // tile asks for it.
  std::ofstream(notes) << "plain words\n";
  const auto fake = desktop_.dir() / "fake.png";
  std::ofstream(fake) << "not a picture\n";
  const auto pipe = desktop_.dir() / "pipe.png";  // reading it would block the main loop
  // Opening a named pipe for reading waits until someone writes. Nobody does here, so a decoder
  // that tried it would not answer and the wait in settle() would run out.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The last path is never created, so a missing file is covered too.
  for (const auto& path : {notes, fake, pipe, desktop_.dir() / "gone.pdf"}) {
    show(path);
    EXPECT_FALSE(host_.find("thumbnail").exists) << path;
    EXPECT_TRUE(host_.find("icon").exists) << path;
    EXPECT_EQ(host_.find("icon").frame.size, (platform::Size{26, 26})) << path;
    EXPECT_FALSE(host_.find("extensionBadge").exists) << path;
  }
}

// Keeps the thumbnail queue busy, standing for a decoder that has not answered, until
// `answer()` (or the end of the scope).
class HeldDecoder {
 public:
  HeldDecoder() {
    // Jobs run one after another on this queue, so thumbnails asked for later wait behind this
    // one. The job holds its own shared future, which can be copied along with the lambda and does
    // not refer back to this object.
    shelfThumbnailQueue().async([answered = answered_.get_future().share()] { answered.wait(); });
  }
  // Releases the queue even when an ASSERT leaves the test early. Otherwise the blocked job would
  // hold up the tests after it.
  ~HeldDecoder() { answer(); }
  void answer() {
    // Setting a promise's value twice throws, and the destructor calls this again after an
    // explicit answer.
    if (isAnswered_) return;
    isAnswered_ = true;
    answered_.set_value();
  }

 private:
  std::promise<void> answered_;
  bool isAnswered_ = false;
};

TEST_F(ShelfThumbnails, aTileShowsItsIconWhileTheDecoderHasNotAnsweredAndTheLoopGoesOn) {
  open();
  // Created after open(), whose settle waits for the queue, and before the file is placed, so that
  // the block stands ahead of the thumbnail's job.
  HeldDecoder decoder;
  place(shelfFile("turned-photo.png"));
  runWithoutTheDecoder();  // every turn returns while the decoder keeps silent
  EXPECT_TRUE(host_.find("icon").exists);
  EXPECT_FALSE(host_.find("thumbnail").exists);
  EXPECT_FALSE(host_.find("extensionBadge").exists);
  decoder.answer();
  // The release alone changes nothing on screen: the queue must finish the thumbnail and the loop
  // must deliver it.
  answerThumbnails();
  EXPECT_TRUE(host_.find("thumbnail").exists);
  EXPECT_FALSE(host_.find("icon").exists);
}

TEST_F(ShelfThumbnails, aRowThatComesBackShowsItsKeptThumbnailsAtOnceUntilTheItemGoes) {
  show(shelfFile("turned-photo.png"));
  ASSERT_TRUE(host_.find("thumbnail").exists);
  // Asks for the same 80 by 80 size the tile uses. The weak pointer lets the test watch the image
  // without keeping it alive itself.
  const std::weak_ptr<const platform::Image> kept = state_.shelfItems()[0].madeThumbnail({80, 80});
  ASSERT_FALSE(kept.expired());
  state_.isShelfActive = false;  // the row leaves the tree, as when the panel closes
  settle();
  ASSERT_FALSE(host_.find("tile").exists);
  {
    // With the queue held, a thumbnail can appear only if it was kept from before. The inner scope
    // ends the hold before the next settle(), which waits for the queue.
    HeldDecoder decoder;
    state_.isShelfActive = true;
    runWithoutTheDecoder();
    EXPECT_TRUE(host_.find("thumbnail").exists) << "shown without asking the decoder again";
  }
  // Removing the item must drop the last reference to its thumbnail. An expired pointer shows that
  // nothing else still holds the image.
  state_.shelfItems = {};
  settle();
  EXPECT_TRUE(kept.expired()) << "let go with its item";
}

// The section as the expanded panel shows it: on black, inset from the panel's edges.
struct OnPanel {
  OverlayState& state;
  // The black rectangle lies behind the section. A padding of 12 on each side leaves 296 by 68
  // points of the 320 by 92 panel for the shelf.
  View body() const {
    return ZStack({Rectangle().fill(Color::black()), View(ShelfSectionView{state}).padding(12)});
  }
};

class ShelfSectionRender : public ShelfSection {
 protected:
  void expectLooksLike(const std::string& name) {
    // A separate host on the same state, drawn at two pixels a point. Its tiles are new, so the
    // loads, the decoder and the animations are run again before the comparison.
    HostingView panel(OnPanel{state_}, {320, 92}, 2);
    drainItemLoads();
    main_.loop().runUntilIdle();
    answerThumbnails();
    main_.loop().advanceBy(platform::seconds(2));
    expectMatchesReference(panel, "helper/views/tests/fixtures", name);
  }
};

TEST_F(ShelfSectionRender, emptyShelf) {
  open();
  expectLooksLike("shelf-empty");
}

TEST_F(ShelfSectionRender, targetedShelf) {
  open();
  // The highlight belongs to the host being dragged over, so the drag has to go to the very panel
  // that is compared.
  HostingView panel(OnPanel{state_}, {320, 92}, 2);
  panel.dragMoved({160, 60}, {provider(types::fileURL, "file:///tmp/a.txt")});
  main_.loop().runUntilIdle();
  // Well past the 0.2 second ease, so the picture shows the finished highlight.
  main_.loop().advanceBy(platform::seconds(1));
  expectMatchesReference(panel, "helper/views/tests/fixtures", "shelf-targeted");
}

TEST_F(ShelfSectionRender, filledShelf) {
  open();
  const auto notes = desktop_.dir() / "notes.txt";
  std::ofstream(notes) << "plain words\n";
  const auto fixture = [](const char* name) {
    return ShelfItem(ShelfItemKind::file(*Url::fileURLWithPath(shelfFile(name).string())), name);
  };
  // One tile of each sort: a picture, a PDF, a file without a preview, a link and a text.
  state_.shelfItems = {
      fixture("turned-photo.png"), fixture("one-page.pdf"),
      ShelfItem(ShelfItemKind::file(*Url::fileURLWithPath(notes.string())), "notes.txt"),
      ShelfItem(ShelfItemKind::link(*Url::withString("https://example.com/")), "example.com"),
      textItem("a piece of text")};
  expectLooksLike("shelf-filled");
}

TEST_F(ShelfSectionRender, aLargePictureWithALatin1Name) {
  open();
  // 20000 x 20000 points, named in Latin-1 (valid on Linux, not UTF-8), dropped as a file URL.
  const auto picture = desktop_.dir() / "plan-\xE9t\xE9.svg";
  // At one pixel a point and four bytes a pixel, this drawing would need 1.6 GB in full size, so
  // the tile depends on its being drawn small from the start.
  std::ofstream(picture) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" )"
                            R"(height="20000"><rect width="20000" height="20000" fill="#1d4f91"/>)"
                            R"(<circle cx="13000" cy="7000" r="4500" fill="#f29f05"/></svg>)";
  const auto url = Url::fileURLWithPath(picture.string())->absoluteString();
  EXPECT_TRUE(drop({provider(types::fileURL, url)}));
  // Each E9 byte becomes the replacement character, EF BF BD in UTF-8, in the visible name. The
  // thumbnail checked next shows that the file is still found under its original bytes.
  EXPECT_EQ(names(), std::vector<std::string>{"plan-\xEF\xBF\xBDt\xEF\xBF\xBD.svg"});
  EXPECT_TRUE(host_.find("thumbnail").exists);
  expectLooksLike("shelf-large-latin1");
}

}  // namespace
}  // namespace brimlet
