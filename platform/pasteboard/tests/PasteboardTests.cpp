/*
 * Exercises a pasteboard through its public calls and checks what comes back from the state file
 * beneath it. Pasteboard objects of the same name share that file, so a second object in one test
 * plays the part of another program. Most tests clear first, since a write is accepted only from
 * the object whose clear was the latest. The later tests put something unusable where the file or
 * its folder belongs, expecting reads to give an empty pasteboard with change count 0.
 */
#include "pasteboard/Pasteboard.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "desktop/testing/HostileStateFile.h"
#include "desktop/testing/TemporaryDesktop.h"

namespace platform {
namespace {

PasteboardItem item(std::initializer_list<PasteboardItem::Representation> representations) {
  return PasteboardItem(std::vector(representations));
}

PasteboardItem text(std::string value) {
  return item({{std::string(kPasteboardTypeString), std::move(value)}});
}

// gtest builds a new fixture object for each test, so the temporary desktop is set up before the
// test body and torn down after it.
class PasteboardTest : public testing::Test {
 protected:
  fixtures::TemporaryDesktop desktop_;
};

TEST_F(PasteboardTest, startsEmptyAndCountsEveryClear) {
  Pasteboard pasteboard("general");
  EXPECT_EQ(pasteboard.changeCount(), 0);
  EXPECT_TRUE(pasteboard.items().empty());
  EXPECT_EQ(pasteboard.clearContents(), 1);
  ASSERT_TRUE(pasteboard.writeItems({text("a")}));
  EXPECT_EQ(pasteboard.changeCount(), 1);  // writes by the owner do not count
  EXPECT_EQ(pasteboard.clearContents(), 2);
  EXPECT_TRUE(pasteboard.items().empty());
}

TEST_F(PasteboardTest, appendsWrittenItemsInOrderAndSetsStringsOnTheFirst) {
  Pasteboard pasteboard("general");
  pasteboard.clearContents();
  const auto a = *Url::fileURLWithPath("/tmp/a");
  const auto b = *Url::withString("https://example.com/b");
  // The same URL twice stays two items: writing appends and does not merge equal ones.
  ASSERT_TRUE(pasteboard.writeFileURLs({a, a}));
  ASSERT_TRUE(pasteboard.writeFileURLs({b}));
  ASSERT_TRUE(pasteboard.setString("com.example.op", "first"));
  // Replaces "first" in place, so the first item ends with one "com.example.op" entry, still after
  // its URL.
  ASSERT_TRUE(pasteboard.setString("com.example.op", "cut"));

  const std::vector<PasteboardItem> expected{
      item({{"public.file-url", "file:///tmp/a"}, {"com.example.op", "cut"}}),
      item({{"public.file-url", "file:///tmp/a"}}),
      item({{"public.url", "https://example.com/b"}})};
  EXPECT_EQ(pasteboard.items(), expected);
  EXPECT_EQ(pasteboard.stringForType("com.example.op"), "cut");
  EXPECT_EQ(pasteboard.stringForType("public.url"), std::nullopt);  // not on the first item
}

TEST_F(PasteboardTest, copiesTextAsTheOnlyItemOfAClearedPasteboard) {
  Pasteboard& pasteboard = Pasteboard::general();
  pasteboard.clearContents();
  ASSERT_TRUE(pasteboard.setString(kPasteboardTypeString, "copied text"));
  EXPECT_EQ(pasteboard.items(), std::vector<PasteboardItem>{text("copied text")});
  // A separate object that never cleared the pasteboard can still read it; ownership restricts
  // writing only.
  EXPECT_EQ(Pasteboard("general").stringForType(kPasteboardTypeString), "copied text");
}

TEST_F(PasteboardTest, refusesWritesFromAnythingButItsLastClearer) {
  Pasteboard first("general"), second("general");
  // With no clear by this object there is no owned change count, so even an untouched pasteboard
  // at count 0 refuses it.
  EXPECT_FALSE(first.writeItems({text("never cleared")}));
  EXPECT_FALSE(first.setString(kPasteboardTypeString, "never cleared"));

  first.clearContents();
  // Raises the count from 1 to 2, while `first` still owns count 1; its writes below are refused
  // and leave the second's item alone.
  second.clearContents();
  ASSERT_TRUE(second.writeItems({text("second")}));
  EXPECT_FALSE(first.writeItems({text("first")}));
  EXPECT_FALSE(first.setString("com.example.op", "cut"));
  EXPECT_EQ(first.items(), std::vector<PasteboardItem>{text("second")});
}

TEST_F(PasteboardTest, keepsPasteboardsOfDifferentNamesApart) {
  Pasteboard general("general"), drag("drag");
  general.clearContents();
  general.writeItems({text("general")});
  EXPECT_TRUE(drag.items().empty());
  EXPECT_EQ(drag.changeCount(), 0);
}

TEST_F(PasteboardTest, listsEachTypeOfEveryItemOnceInItemOrder) {
  Pasteboard& drag = Pasteboard::drag();
  EXPECT_EQ(drag.name(), "drag");
  EXPECT_TRUE(drag.types().empty());

  Pasteboard source("drag");  // another application starting a drag
  source.clearContents();
  source.writeItems({item({{"public.file-url", "file:///tmp/a"}, {"com.example.op", "cut"}}),
                     item({{"public.url", "https://example.com"}, {"public.file-url", "x"}})});
  // "public.file-url" is on both items but listed once, at its first position; "public.url"
  // follows because it is new with the second item.
  EXPECT_EQ(drag.types(),
            (std::vector<std::string>{"public.file-url", "com.example.op", "public.url"}));
  EXPECT_TRUE(Pasteboard::general().types().empty());
}

TEST_F(PasteboardTest, refusesEveryWriteWhenTheStoreCannotBeWritten) {
  // A regular file stands where a parent folder is needed, so no lock or state file can be opened
  // below it, whatever the permissions of the user running the test.
  std::ofstream(desktop_.dir() / "not-a-folder") << "x";
  ::setenv("PLATFORM_DESKTOP_DIR", (desktop_.dir() / "not-a-folder" / "desktop").c_str(), 1);
  Pasteboard pasteboard("general");
  // The failed clear returns the old count, 0 here, and gives no ownership, so the writes below
  // are refused too.
  EXPECT_EQ(pasteboard.clearContents(), 0);
  EXPECT_FALSE(pasteboard.writeItems({text("lost")}));
  EXPECT_FALSE(pasteboard.setString(kPasteboardTypeString, "lost"));
  EXPECT_TRUE(pasteboard.items().empty());
}

TEST_F(PasteboardTest, readsAStoreThatIsNotAPasteboardAsEmptyAndStartsItAfresh) {
  Pasteboard pasteboard("general");
  // The JSON breaks off inside the list, so decoding rejects it whole: the 4 is not salvaged, and
  // the next clear gives 1, not 5. The temporary stream closes at the end of this statement, so
  // the text is on disk before the first read.
  std::ofstream(desktop_.dir() / "pasteboard-general.json") << "{\"changeCount\": 4, \"items\": [";
  EXPECT_EQ(pasteboard.changeCount(), 0);
  EXPECT_TRUE(pasteboard.items().empty());
  EXPECT_EQ(pasteboard.clearContents(), 1);
  EXPECT_TRUE(pasteboard.writeItems({text("fresh")}));
  EXPECT_EQ(pasteboard.items(), std::vector<PasteboardItem>{text("fresh")});
}

class PasteboardOverHostileFile : public testing::TestWithParam<fixtures::HostileStateFile> {
 protected:
  fixtures::TemporaryDesktop desktop_;
};

TEST_P(PasteboardOverHostileFile, readsAsEmptyAtOnceAndIsReplacedByTheNextClear) {
  const auto path = desktop_.dir() / "pasteboard-general.json";
  fixtures::putHostileStateFile(path, GetParam());
  Pasteboard pasteboard("general");
  // Only the reads run under this guard, because opening some kinds of file, such as a FIFO, can
  // block until another process opens the other end.
  EXPECT_TRUE(fixtures::finishesOnItsOwn(path, [&] {
    EXPECT_EQ(pasteboard.changeCount(), 0);
    EXPECT_TRUE(pasteboard.items().empty());
  })) << "reading the pasteboard waited for a writer";
  if (GetParam() == fixtures::HostileStateFile::folder) return;  // nothing renames over a folder
  // The clear starts from the empty contents at count 0 and renames a new file over the hostile
  // one, after which the pasteboard works normally.
  EXPECT_EQ(pasteboard.clearContents(), 1);
  EXPECT_TRUE(pasteboard.writeItems({text("fresh")}));
  EXPECT_EQ(pasteboard.items(), std::vector<PasteboardItem>{text("fresh")});
}

INSTANTIATE_TEST_SUITE_P(Kinds, PasteboardOverHostileFile,
                         testing::ValuesIn(fixtures::kHostileStateFiles),
                         fixtures::HostileStateFileTestName());

}  // namespace
}  // namespace platform
