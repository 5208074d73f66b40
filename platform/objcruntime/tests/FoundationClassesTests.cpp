/*
 * Exercises the string, URL and array classes purely through message sends and checks what they
 * answer at their edges: malformed bytes, an embedded NUL, an empty or nil path, an index past the
 * end. The fixture opens a pool before each test and drains it afterwards, so the autoreleased
 * objects made by the helpers last for the whole test body. Argument types must match the method's
 * exactly, hence the casts and braces in the sends.
 */
#include <gtest/gtest.h>

#include <string>

#include "objcruntime/Runtime.h"

namespace platform::objc {
namespace {

constexpr NSUInteger kUTF8 = 4;

SEL sel(const char* name) {
  return registerName(name);
}

// Runs each test inside an autorelease pool made through the pool class, as callers do.
class FoundationClasses : public testing::Test {
 protected:
  void SetUp() override { pool_ = msgSend<id>(getClass("NSAutoreleasePool"), sel("new")); }
  void TearDown() override { msgSend<void>(pool_, sel("drain")); }

  // If the initialiser refuses the bytes it answers nil, and the autorelease sent to nil answers
  // nil as well, so tests can compare the result with nullptr.
  static id string(std::string_view bytes, NSUInteger encoding = kUTF8) {
    const id allocated = msgSend<id>(getClass("NSString"), sel("alloc"));
    const id initialised =
        msgSend<id>(allocated, sel("initWithBytes:length:encoding:"),
                    static_cast<const void*>(bytes.data()), NSUInteger{bytes.size()}, encoding);
    return msgSend<id>(initialised, sel("autorelease"));
  }
  // Needs a non-nil string: a message to nil answers a null pointer, and std::string cannot be
  // built from one.
  static std::string utf8(id string) { return msgSend<const char*>(string, sel("UTF8String")); }

  id pool_ = nullptr;
};

TEST_F(FoundationClasses, makesStringsFromWellFormedUtf8Only) {
  const id accented = string("caf\xC3\xA9");
  EXPECT_EQ(utf8(accented), "caf\xC3\xA9");
  // Three ASCII letters plus a two-byte accented one: 3 + 2 = 5 bytes.
  EXPECT_EQ(msgSend<NSUInteger>(accented, sel("lengthOfBytesUsingEncoding:"), kUTF8), 5u);
  EXPECT_EQ(string("a\xFF"), nullptr);
  EXPECT_EQ(string("plain", 1), nullptr);  // no other encoding here
}

TEST_F(FoundationClasses, keepsTheWholeLengthOfAStringWithANulWhereItsCStringStops) {
  // The length is passed explicitly because a view made from the literal alone would stop at the
  // NUL and hold one byte.
  const id withNul = string(std::string_view("a\0b", 3));
  EXPECT_EQ(msgSend<NSUInteger>(withNul, sel("lengthOfBytesUsingEncoding:"), kUTF8), 3u);
  EXPECT_EQ(utf8(withNul), "a");
}

TEST_F(FoundationClasses, makesFileUrlsAndParsesUrlStrings) {
  Class* urls = getClass("NSURL");
  // A space and a "#" are ordinary characters in a path, though in a URL string the "#" would
  // start a fragment.
  const id file = msgSend<id>(urls, sel("fileURLWithPath:"), string("/tmp/a b#c"));
  EXPECT_EQ(utf8(msgSend<id>(file, sel("path"))), "/tmp/a b#c");
  EXPECT_EQ(msgSend<id>(urls, sel("fileURLWithPath:"), string("")), nullptr);

  const id parsed = msgSend<id>(urls, sel("URLWithString:"), string("file:///tmp/a%20b"));
  EXPECT_EQ(utf8(msgSend<id>(parsed, sel("path"))), "/tmp/a b");
  EXPECT_EQ(msgSend<id>(urls, sel("URLWithString:"), string("not a url")), nullptr);
  EXPECT_EQ(msgSend<id>(urls, sel("URLWithString:"), id{nullptr}), nullptr);
  const id mail = msgSend<id>(urls, sel("URLWithString:"), string("mailto:a@b"));
  EXPECT_EQ(msgSend<id>(mail, sel("path")), nullptr);
}

TEST_F(FoundationClasses, holdsArrayElementsInOrder) {
  const id elements[] = {string("a"), string("b"), string("c")};
  const id array = msgSend<id>(
      msgSend<id>(msgSend<id>(getClass("NSArray"), sel("alloc")), sel("initWithObjects:count:"),
                  static_cast<const id*>(elements), NSUInteger{3}),
      sel("autorelease"));
  ASSERT_EQ(msgSend<NSUInteger>(array, sel("count")), 3u);
  // Compares pointers, so the array must hand back the very objects it was given, not equal
  // copies.
  for (NSUInteger i = 0; i < 3; ++i)
    EXPECT_EQ(msgSend<id>(array, sel("objectAtIndex:"), i), elements[i]);
  // The death check runs in a child process, so the array and pool here survive it.
  EXPECT_DEATH(msgSend<id>(array, sel("objectAtIndex:"), NSUInteger{3}),
               "NSRangeException.*index 3 beyond bounds of 3");
}

TEST_F(FoundationClasses, raisesOnANilPathAndOnAllocatingAUrlBareAsThePlatformDoes) {
  EXPECT_DEATH(msgSend<id>(getClass("NSURL"), sel("fileURLWithPath:"), id{nullptr}),
               "NSInvalidArgumentException.*fileURLWithPath:\\]: nil string parameter");
  EXPECT_DEATH(msgSend<id>(getClass("NSURL"), sel("alloc")), "\\+\\[NSURL alloc\\]");
}

}  // namespace
}  // namespace platform::objc
