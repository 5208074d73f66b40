/*
 * Checks how a dropped item becomes a shelf entry, first in the decoding alone and then through a
 * whole drop. The table of cases runs decodeShelfDrop() on one type and one item and compares the
 * outcome as a single string. The LoadingADrop tests hand providers to loadShelfDrop(), which
 * reports items through a callback. Nothing arrives there until the provider loads are drained and
 * the main loop has run, so those tests call settle() before they look at the collected names and
 * ids.
 */
#include "services/ShelfDrop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "runloop/RunLoop.h"

namespace brimlet {
namespace {

namespace types = platform::ui::types;
using platform::ui::Bytes;
using platform::ui::ItemCompletion;
using platform::ui::ItemProvider;
using platform::ui::ProvidedItem;

// Copies by the view's length, so NULs inside survive. A plain literal passed here still ends at
// its first NUL, which is why texts with a NUL are built as std::string first.
Bytes bytes(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

ProvidedItem bytesItem(std::string_view s) {
  return ProvidedItem{ProvidedItem::Kind::data, bytes(s), {}};
}

// What a shelf entry amounts to, for comparing: "file <url> / <name>" and so on.
std::string describe(const std::optional<ShelfDropEntry>& entry) {
  // Every rejection reads as "nothing", so refused input can share the table with accepted input.
  if (!entry) return "nothing";
  switch (entry->kind.which()) {
    case ShelfItemKind::Case::file:
      return "file " + entry->kind.url().absoluteString() + " / " + entry->name;
    case ShelfItemKind::Case::link:
      return "link " + entry->kind.url().absoluteString() + " / " + entry->name;
    case ShelfItemKind::Case::text:
      return "text " + entry->kind.text() + " / " + entry->name;
  }
  return "?";
}

// One row of the decoding table. An empty item stands for a load that failed, while an item with
// no bytes is a load that succeeded with empty data. The type is only a view, so it must refer to
// text that outlives the table.
struct DecodeCase {
  const char* what;
  std::string_view type;
  std::optional<ProvidedItem> item;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. A failing case is then shown by its description.
void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << c.what;
}

class DecodingADroppedItem : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodingADroppedItem, givesTheKindAndNameOfItsType) {
  EXPECT_EQ(describe(decodeShelfDrop(GetParam().type, GetParam().item)), GetParam().expected);
}

// Pure ASCII, so here bytes and characters agree and substr(0, 30) gives the expected name, "The
// quick brown fox jumps over".
const std::string kHundred =
    "The quick brown fox jumps over the lazy dog, and then it runs far away into the woods to "
    "rest there";
// A NUL first, in the middle and at the 30th character, with Latin text after each.
using namespace std::string_literals;
// The s suffix keeps the length of each literal, where a conversion from const char* would stop at
// the leading NUL. The first part has 4 characters and the filler 25, so the next NUL is number 30
// and the expected name ends with it.
const std::string kNulText = "\0ab\0"s + std::string(25, 'c') + "\0-and-more"s;
// "Cafe\u0301 " + woman technologist with skin tone (ZWJ) + flag + "!": 8 characters, 13
// code points.
const std::string kMarked =
    "Cafe\xCC\x81 \xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB"
    "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7!";

// One visible character made of four code points and 15 bytes. Placed after 29 letters it is
// character 30, so the expected name is 44 bytes long and a cut by bytes or code points would
// split it.
const std::string kTechnologist = "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB";

// The declared type does not settle the kind alone: a file URL type holding an https, smb or
// custom scheme becomes a link, while a file: address under the plain URL type stays a link too.
// Names of texts are counted in visible characters. In the marked text 8 of them come first, which
// leaves room for 22 of the 30 letters that follow.
INSTANTIATE_TEST_SUITE_P(
    ShelfDrop, DecodingADroppedItem,
    testing::Values(
        DecodeCase{"a file is named by its last path component", types::fileURL,
                   bytesItem("file:///Users/me/Desktop/Quarterly%20Report.pdf"),
                   "file file:///Users/me/Desktop/Quarterly%20Report.pdf / Quarterly Report.pdf"},
        DecodeCase{"a folder by its own name", types::fileURL,
                   bytesItem("file:///Users/me/Photos/"), "file file:///Users/me/Photos/ / Photos"},
        DecodeCase{"a Latin-1 file name shows U+FFFD and keeps its bytes", types::fileURL,
                   bytesItem("file:///home/me/caf%E9.jpg"),
                   "file file:///home/me/caf%E9.jpg / caf\xEF\xBF\xBD.jpg"},
        DecodeCase{"a file URL with a NUL names no file", types::fileURL,
                   bytesItem("file:///home/me/a.txt%00.jpg"), "nothing"},
        DecodeCase{"a file URL without a path names no file", types::fileURL,
                   bytesItem("file:a.txt"), "nothing"},
        DecodeCase{"a web file URL is a link", types::fileURL,
                   bytesItem("https://example.com/cat.png"),
                   "link https://example.com/cat.png / example.com"},
        DecodeCase{"an smb file URL is a link", types::fileURL,
                   bytesItem("smb://nas.local/share/a.txt"),
                   "link smb://nas.local/share/a.txt / nas.local"},
        DecodeCase{"a custom-scheme file URL is a link named by its text", types::fileURL,
                   bytesItem("x-app:open?id=7"), "link x-app:open?id=7 / x-app:open?id=7"},
        DecodeCase{"a browser link is named by its host", types::url,
                   bytesItem("https://www.example.com/articles/42?ref=home"),
                   "link https://www.example.com/articles/42?ref=home / www.example.com"},
        DecodeCase{"a link without a host by its whole text", types::url, bytesItem("about:blank"),
                   "link about:blank / about:blank"},
        DecodeCase{"a mail link by its whole text", types::url, bytesItem("mailto:a@example.com"),
                   "link mailto:a@example.com / mailto:a@example.com"},
        DecodeCase{"a file dropped as a URL is still a link", types::url,
                   bytesItem("file:///tmp/a"), "link file:///tmp/a / file:///tmp/a"},
        DecodeCase{"a long text is named by its first 30 characters", types::utf8PlainText,
                   bytesItem(kHundred), "text " + kHundred + " / " + kHundred.substr(0, 30)},
        DecodeCase{"a short text by itself", types::utf8PlainText, bytesItem("Ten chars!"),
                   "text Ten chars! / Ten chars!"},
        DecodeCase{"nothing is trimmed", types::utf8PlainText, bytesItem("  spaced\n"),
                   "text   spaced\n /   spaced\n"},
        DecodeCase{
            "text is cut between whole characters", types::utf8PlainText,
            bytesItem(kMarked + std::string(30, 'x')),
            "text " + kMarked + std::string(30, 'x') + " / " + kMarked + std::string(22, 'x')},
        DecodeCase{"an emoji on the 30th character stays whole", types::utf8PlainText,
                   bytesItem(std::string(29, 'x') + kTechnologist + "y"),
                   "text " + std::string(29, 'x') + kTechnologist + "y / " + std::string(29, 'x') +
                       kTechnologist},
        DecodeCase{"a NUL counts as one character", types::utf8PlainText, bytesItem(kNulText),
                   "text " + kNulText + " / " + kNulText.substr(0, 30)},
        DecodeCase{"a text that is not UTF-8 gives nothing", types::utf8PlainText,
                   bytesItem("caf\xE9"), "nothing"},
        DecodeCase{"bytes that are no URL give nothing", types::fileURL, bytesItem("not a url"),
                   "nothing"},
        DecodeCase{"no bytes give no URL", types::url, bytesItem(""), "nothing"},
        DecodeCase{"a failed load gives nothing", types::fileURL, std::nullopt, "nothing"},
        DecodeCase{"an object that is not bytes gives nothing", types::url,
                   ProvidedItem{ProvidedItem::Kind::object, {}, "an NSURL"}, "nothing"},
        DecodeCase{"a type that is not accepted gives nothing", types::png, bytesItem("\x89PNG"),
                   "nothing"}));

// The order is a priority, not just a list: a provider that offers several of these types is read
// as the earliest one here.
TEST(ShelfDrop, acceptsFileUrlsUrlsAndUtf8TextInThatOrder) {
  EXPECT_EQ(shelfDropTypes(),
            (std::vector<std::string>{"public.file-url", "public.url", "public.utf8-plain-text"}));
}

class LoadingADrop : public testing::Test {
 protected:
  // The callback keeps a pointer to the fixture, so a test has to settle its drop before it ends.
  // The thread flag is only ever and-ed, so one call on a wrong thread leaves it false for good.
  void drop(const std::vector<ItemProvider>& providers) {
    loadShelfDrop(providers, [this](ShelfItem item) {
      onMainThread_ = onMainThread_ && std::this_thread::get_id() == mainThread_;
      names_.push_back(item.name());
      ids_.push_back(item.id());
    });
  }
  // The order matters: finished loads hand their items to the main loop, so running the loop first
  // would leave those items waiting in it.
  void settle() {
    platform::ui::drainItemLoads();
    main_.loop().runUntilIdle();
  }

  platform::VirtualMainLoop main_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  bool onMainThread_ = true;
  // Both lists grow in the order of arrival, so equal indexes describe the same item.
  std::vector<std::string> names_;
  std::vector<std::string> ids_;
};

// The first provider registers its text before its file URL and still yields a.png, so the
// accepted order wins over the order of registration. The image-only provider yields no item,
// which makes two names from three providers.
TEST_F(LoadingADrop, eachProviderGivesOneItemFromItsFirstAcceptedType) {
  drop({ItemProvider()
            .registerData(std::string(types::utf8PlainText), bytes("the text"))
            .registerData(std::string(types::fileURL), bytes("file:///tmp/a.png")),
        ItemProvider().registerData(std::string(types::png), bytes("raw image")),
        ItemProvider()
            .registerData(std::string(types::url), bytes("https://example.org/"))
            .registerData(std::string(types::utf8PlainText), bytes("https://example.org/"))});
  EXPECT_TRUE(names_.empty());  // nothing before the loads complete and the main loop runs
  settle();
  EXPECT_EQ(names_, (std::vector<std::string>{"a.png", "example.org"}));
  EXPECT_TRUE(onMainThread_);
}

TEST_F(LoadingADrop, itemsJoinInTheOrderTheirLoadsFinish) {
  std::vector<ItemCompletion> pending;
  // The handler only stores its completion, so the test decides when each load finishes and with
  // what. The three promises are identical; the paths handed over later tell the items apart.
  const auto promised = ItemProvider().registerLoadHandler(
      std::string(types::fileURL),
      [&pending](ItemCompletion done) { pending.push_back(std::move(done)); });
  drop({promised, promised, promised});
  platform::ui::drainItemLoads();
  // Draining has started all three loads but finished none. The check is fatal because the next
  // lines index into the list.
  ASSERT_EQ(pending.size(), 3u);
  pending[2](bytesItem("file:///tmp/c.txt"));
  pending[0](bytesItem("file:///tmp/a.txt"));
  pending[1](std::nullopt);  // this one fails
  settle();
  EXPECT_EQ(names_, (std::vector<std::string>{"c.txt", "a.txt"}));
}

// A NUL before text whose segmentation Pango tailors (Thai) once corrupted the heap in the
// drop's completion.
TEST_F(LoadingADrop, aTextWithANulBeforeThaiIsNamedByItsFirst30Characters) {
  // Each Thai letter takes three bytes in UTF-8, so this text has 1000 characters in 3000 bytes.
  std::string thai;
  for (int i = 0; i < 1000; ++i) thai += "\xE0\xB8\x81";
  drop({ItemProvider().registerData(std::string(types::utf8PlainText),
                                    bytes(std::string("a\0", 2) + thai))});
  settle();
  // The letter a and the NUL are two characters, which leaves 28 Thai letters of 3 bytes: 2 + 84 =
  // 86 bytes in the name.
  EXPECT_EQ(names_, (std::vector<std::string>{std::string("a\0", 2) + thai.substr(0, 28 * 3)}));
}

// Items get their identity from the drop and not from the URL, so equal files are not merged.
TEST_F(LoadingADrop, theSameFileDroppedTwiceMakesTwoItems) {
  const auto file = ItemProvider().registerData(std::string(types::fileURL), bytes("file:///a"));
  drop({file, file});
  settle();
  ASSERT_EQ(ids_.size(), 2u);
  EXPECT_NE(ids_[0], ids_[1]);
}

}  // namespace
}  // namespace brimlet
