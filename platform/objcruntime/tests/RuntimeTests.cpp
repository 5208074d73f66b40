/*
 * Tests the runtime's core: class lookup, selectors, message dispatch and autorelease pools. Most
 * of the dispatch and pool tests use a small class defined here whose instances count their own
 * destruction, which makes the moment of release observable. A test that makes such an instance
 * needs a pool pushed first on the same thread and popped at the end. Misuse aborts the process,
 * so those cases run as death tests.
 */
#include "objcruntime/Runtime.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>

#include "objcruntime/ClassDefinition.h"

namespace platform::objc {
namespace {

// Counts how many of its instances have been destroyed.
class Counted : public Object {
 public:
  using Object::Object;
  // The counter is shared by all tests in the process, so a test that reads it sets it to 0 first.
  ~Counted() override { ++destroyed; }
  static inline int destroyed = 0;
};

// A class of the tests' own: +make answers a new autoreleased Counted, -answer: doubles.
Class& countedClass() {
  // The static local makes the definition run once, on first use, however many tests ask for the
  // class.
  static Class& cls = []() -> Class& {
    // Instance methods go on the class and class methods on its metaclass. The unary plus turns
    // each lambda into a plain function pointer.
    auto [c, meta] = defineClass(
        "TestCounted", &requireClass("NSObject"),
        +[](const Class* isa) -> Object* { return new Counted(isa); });
    // Sent to the class itself, so self is the Class object that creates the instance.
    meta.addMethod(
        "make", +[](id self, SEL) { return autorelease(instance<Class>(self).createInstance()); });
    c.addMethod(
        "answer:", +[](id, SEL, NSUInteger n) { return n * 2; });
    return c;
  }();
  return cls;
}

id makeCounted() {
  return msgSend<id>(&countedClass(), registerName("make"));
}

TEST(Runtime, looksClassesUpByNameUnlessTheStandInLayerHidesThem) {
  EXPECT_NE(getClass("NSPasteboard"), nullptr);
  EXPECT_EQ(getClass("NSURL")->name(), "NSURL");
  EXPECT_EQ(getClass("NSNoSuchThing"), nullptr);

  ::setenv("PLATFORM_OBJC_HIDDEN_CLASSES", "NSArray,NSURL", 1);
  // The variable takes effect on the next lookup, even for a class that was found before, and
  // unsetting it brings the class back.
  EXPECT_EQ(getClass("NSURL"), nullptr);
  EXPECT_EQ(getClass("NSArray"), nullptr);
  EXPECT_NE(getClass("NSString"), nullptr);
  EXPECT_EQ(&requireClass("NSURL"), &requireClass("NSURL"));  // still there for the stand-ins
  ::unsetenv("PLATFORM_OBJC_HIDDEN_CLASSES");
  EXPECT_NE(getClass("NSURL"), nullptr);
}

TEST(Runtime, registersOneSelectorPerName) {
  EXPECT_EQ(registerName("path"), registerName("path"));
  EXPECT_NE(registerName("path"), registerName("count"));
  EXPECT_STREQ(selectorName(registerName("objectAtIndex:")), "objectAtIndex:");
}

TEST(Runtime, answersZeroToAMessageToNil) {
  EXPECT_EQ(msgSend<id>(nullptr, registerName("path")), nullptr);
  EXPECT_EQ(msgSend<NSUInteger>(nullptr, registerName("count")), 0u);
  EXPECT_EQ(msgSend<BOOL>(nullptr, registerName("writeObjects:"), id{nullptr}), NO);
}

TEST(Runtime, findsInheritedMethodsAndClassMethodsOnTheMetaclass) {
  const AutoreleasePoolToken pool = pushAutoreleasePool();
  const id counted = makeCounted();
  EXPECT_EQ(msgSend<NSUInteger>(counted, registerName("answer:"), NSUInteger{21}), 42u);
  // This retain is balanced by the release below, leaving the pool's release as the last one.
  EXPECT_EQ(msgSend<id>(counted, registerName("retain")), counted);  // from NSObject
  msgSend<void>(counted, registerName("release"));
  popAutoreleasePool(pool);
}

TEST(Runtime, releasesAutoreleasedObjectsWhenTheirPoolIsDrainedAndInnerPoolsWithIt) {
  Counted::destroyed = 0;
  const AutoreleasePoolToken outer = pushAutoreleasePool();
  // The extra retain lets this object outlive the outer pool, which also holds it.
  const id kept = retain(makeCounted());
  // The token is dropped on purpose: popping the outer pool has to close this one.
  pushAutoreleasePool();
  makeCounted();
  makeCounted();
  EXPECT_EQ(Counted::destroyed, 0);
  popAutoreleasePool(outer);  // closes the inner pool too
  // The two objects of the inner pool are gone, while the kept one lives on until its own release
  // makes it three.
  EXPECT_EQ(Counted::destroyed, 2);
  release(kept);
  EXPECT_EQ(Counted::destroyed, 3);
}

TEST(Runtime, keepsPoolsApartPerThread) {
  Counted::destroyed = 0;
  const AutoreleasePoolToken pool = pushAutoreleasePool();
  makeCounted();
  std::thread([] {
    const AutoreleasePoolToken own = pushAutoreleasePool();
    makeCounted();
    popAutoreleasePool(own);
  }).join();
  // Only the thread's object has died: its pop did not touch the pool open here. Joining first
  // makes the thread's increment visible to this read.
  EXPECT_EQ(Counted::destroyed, 1);
  popAutoreleasePool(pool);
  EXPECT_EQ(Counted::destroyed, 2);
}

using RuntimeDeathTest = testing::Test;

TEST(RuntimeDeathTest, abortsOnAnUnrecognizedSelector) {
  const AutoreleasePoolToken pool = pushAutoreleasePool();
  const id counted = makeCounted();
  EXPECT_DEATH(msgSend<id>(counted, registerName("frobnicate")),
               "uncaught exception 'NSInvalidArgumentException', reason: "
               "'-\\[TestCounted frobnicate\\]: unrecognized selector sent to instance");
  EXPECT_DEATH(msgSend<id>(getClass("NSURL"), registerName("path")),
               "'\\+\\[NSURL path\\]: unrecognized selector sent to class");
  popAutoreleasePool(pool);
}

TEST(RuntimeDeathTest, abortsOnAMessageSentWithOtherTypesThanTheMethods) {
  const AutoreleasePoolToken pool = pushAutoreleasePool();
  const id counted = makeCounted();
  // The literal 21 is an int while the method takes NSUInteger. Types are compared, not converted,
  // so the send aborts even though the value would fit.
  EXPECT_DEATH(msgSend<NSUInteger>(counted, registerName("answer:"), 21),
               "-\\[TestCounted answer:\\] sent with argument or result types");
  popAutoreleasePool(pool);
}

TEST(RuntimeDeathTest, abortsOnAnAutoreleaseWithNoPoolInPlace) {
  EXPECT_DEATH(makeCounted(), "object autoreleased with no pool in place");
}

}  // namespace
}  // namespace platform::objc
