/*
 * Checks the Objective-C pasteboard classes against the C++ Pasteboard that shares their stored
 * state. Each test gets its own temporary desktop and pool, clears the general pasteboard to
 * become its owner, then writes and reads through messages. Clearing has to come first, since a
 * write succeeds only for the object that made the latest clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/testing/TemporaryDesktop.h"
#include "objcruntime/Runtime.h"
#include "pasteboard/Pasteboard.h"

namespace platform::objc {
namespace {

SEL sel(const char* name) {
  return registerName(name);
}

class PasteboardClasses : public testing::Test {
 protected:
  void SetUp() override {
    // The pool comes first so that anything autoreleased from here on has a pool to go to.
    pool_ = msgSend<id>(getClass("NSAutoreleasePool"), sel("new"));
    pasteboard_ = msgSend<id>(getClass("NSPasteboard"), sel("generalPasteboard"));
  }
  void TearDown() override { msgSend<void>(pool_, sel("drain")); }

  static id string(const std::string& text) {
    const id allocated = msgSend<id>(getClass("NSString"), sel("alloc"));
    return msgSend<id>(
        msgSend<id>(allocated, sel("initWithBytes:length:encoding:"),
                    static_cast<const void*>(text.data()), NSUInteger{text.size()}, NSUInteger{4}),
        sel("autorelease"));
  }
  static id array(const std::vector<id>& elements) {
    const id allocated = msgSend<id>(getClass("NSArray"), sel("alloc"));
    return msgSend<id>(msgSend<id>(allocated, sel("initWithObjects:count:"), elements.data(),
                                   NSUInteger{elements.size()}),
                       sel("autorelease"));
  }
  static id fileUrl(const char* path) {
    return msgSend<id>(getClass("NSURL"), sel("fileURLWithPath:"), string(path));
  }
  // Nil turns into readable text, so a missing string shows up as a failed comparison instead of a
  // crash.
  static std::string utf8(id text) {
    return text ? msgSend<const char*>(text, sel("UTF8String")) : "(nil)";
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the temporary desktop is
  // in place for the whole life of the pool.
  fixtures::TemporaryDesktop desktop_;
  id pool_ = nullptr;
  id pasteboard_ = nullptr;
};

TEST_F(PasteboardClasses, writesUrlObjectsAsFileUrlItemsAndAStringOnTheFirst) {
  EXPECT_EQ(msgSend<id>(getClass("NSPasteboard"), sel("generalPasteboard")), pasteboard_);
  // The count is 1 only because this desktop's pasteboard has never been used: it starts at 0 and
  // each clear adds one.
  EXPECT_EQ(msgSend<NSInteger>(pasteboard_, sel("clearContents")), 1);
  ASSERT_EQ(msgSend<BOOL>(pasteboard_, sel("writeObjects:"),
                          array({fileUrl("/tmp/a b"), fileUrl("/tmp/c")})),
            YES);
  // The string joins the first item beside its file URL instead of making a third item, which is
  // why the count below stays at 2.
  ASSERT_EQ(msgSend<BOOL>(pasteboard_, sel("setString:forType:"), string("cut"), string("op")),
            YES);

  const id items = msgSend<id>(pasteboard_, sel("pasteboardItems"));
  ASSERT_EQ(msgSend<NSUInteger>(items, sel("count")), 2u);
  const id fileUrlType = string("public.file-url");
  std::vector<std::string> urls;
  for (NSUInteger i = 0; i < 2; ++i)
    urls.push_back(utf8(msgSend<id>(msgSend<id>(items, sel("objectAtIndex:"), i),
                                    sel("stringForType:"), fileUrlType)));
  // The space in "/tmp/a b" is percent-encoded as %20 in the absolute string.
  EXPECT_EQ(urls, (std::vector<std::string>{"file:///tmp/a%20b", "file:///tmp/c"}));
  EXPECT_EQ(utf8(msgSend<id>(pasteboard_, sel("stringForType:"), string("op"))), "cut");
  EXPECT_EQ(msgSend<id>(pasteboard_, sel("stringForType:"), string("other")), nullptr);
  // A separate C++ object has no ownership but can still read, as reading goes to the shared
  // store.
  EXPECT_EQ(Pasteboard("general").items().size(), 2u);  // what any other process sees
}

TEST_F(PasteboardClasses, refusesToWriteObjectsThatAreNotUrls) {
  msgSend<NSInteger>(pasteboard_, sel("clearContents"));
  // One string among the URLs rejects the whole array: the valid file URL ahead of it is not
  // written either, so no items are left behind.
  EXPECT_EQ(
      msgSend<BOOL>(pasteboard_, sel("writeObjects:"), array({fileUrl("/tmp/a"), string("text")})),
      NO);
  EXPECT_EQ(msgSend<NSUInteger>(msgSend<id>(pasteboard_, sel("pasteboardItems")), sel("count")),
            0u);
}

TEST_F(PasteboardClasses, refusesWritesOnceAnotherProgramHasClearedThePasteboard) {
  msgSend<NSInteger>(pasteboard_, sel("clearContents"));
  // A second object with ownership of its own plays the other program. Its clear raises the change
  // count past the one recorded by the first owner, so both kinds of write below are refused.
  Pasteboard other("general");
  other.clearContents();
  EXPECT_EQ(msgSend<BOOL>(pasteboard_, sel("writeObjects:"), array({fileUrl("/tmp/a")})), NO);
  EXPECT_EQ(msgSend<BOOL>(pasteboard_, sel("setString:forType:"), string("cut"), string("op")), NO);
}

}  // namespace
}  // namespace platform::objc
