/*
 * Checks the stored form by encoding and decoding again, and by decoding hand-written text that
 * breaks the expected shape one way at a time.
 */
#include "pasteboard/PasteboardCoding.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

PasteboardItem item(std::initializer_list<PasteboardItem::Representation> representations) {
  return PasteboardItem(std::vector(representations));
}

// The item without representations in the middle must come back as an empty item, not vanish, and
// the last value needs JSON escapes as well as a two-byte UTF-8 character.
TEST(PasteboardCoding, keepsEveryItemTypeAndValueThroughAStoredDocument) {
  const PasteboardContents contents{
      41,
      {item({{"public.file-url", "file:///tmp/a%20b"}, {"com.x.op", "cut"}}), PasteboardItem(),
       item({{"public.utf8-plain-text", "\"quoted\"\n\xC3\xA9\t\\"}})}};
  const auto decoded = decodePasteboardContents(encodePasteboardContents(contents));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->changeCount, 41);
  EXPECT_EQ(decoded->items, contents.items);
}

// 0xFF cannot occur in UTF-8, so it comes back as EF BF BD, the encoding of U+FFFD, with its
// neighbours intact.
TEST(PasteboardCoding, storesBytesThatAreNotUtf8Repaired) {
  const PasteboardContents contents{1, {item({{"public.utf8-plain-text", "a\xFFz"}})}};
  const auto decoded = decodePasteboardContents(encodePasteboardContents(contents));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->items[0].stringForType("public.utf8-plain-text"), "a\xEF\xBF\xBDz");
}

TEST(PasteboardCoding, rejectsDocumentsOfAnyOtherShape) {
  for (const char* text :
       {"", "[]", "{\"items\": []}", "{\"changeCount\": 1}",
        "{\"changeCount\": \"1\", \"items\": []}", "{\"changeCount\": 1, \"items\": {}}",
        "{\"changeCount\": 1, \"items\": [[\"t\", \"v\"]]}",
        "{\"changeCount\": 1, \"items\": [[[\"t\"]]]}",
        "{\"changeCount\": 1, \"items\": [[[\"t\", 2]]]}",
        "{\"changeCount\": 1, \"items\": [[[\"t\", \"v\"]]]"}) {
    EXPECT_FALSE(decodePasteboardContents(text)) << text;
  }
  // The accepted counterpart to the rejected texts: one pair in the first item, and a second item
  // that is empty but valid.
  EXPECT_TRUE(decodePasteboardContents("{\"changeCount\": 1, \"items\": [[[\"t\", \"v\"]], []]}"));
}

}  // namespace
}  // namespace platform
