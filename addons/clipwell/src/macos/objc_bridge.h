#pragma once

#include "objcruntime/Runtime.h"

// The messaging bridge to the platform's object runtime: class lookup, selectors and message
// sending, with the lookups cached the way the pasteboard code needs them.
namespace clipwell::objc {

using platform::objc::BOOL;
using platform::objc::Class;
using platform::objc::id;
using platform::objc::msgSend;
using platform::objc::NSInteger;
using platform::objc::NSUInteger;
using platform::objc::SEL;
using platform::objc::YES;

// The class called `name`, looked up on every call; null when there is none.
inline Class* lookUpClass(const char* name) {
  return platform::objc::getClass(name);
}

// The class called `name`; a missing class is a broken invariant (fatal).
Class* requireClass(const char* name);

}  // namespace clipwell::objc

// A class or selector looked up on first use at this call site and kept for the life of the
// process. Function-local statics make the first use safe from any thread.
#define CLIPWELL_CLASS(name)                                                             \
  ([]() -> ::clipwell::objc::Class* {                                                    \
    static ::clipwell::objc::Class* const cached = ::clipwell::objc::requireClass(name); \
    return cached;                                                                       \
  }())
#define CLIPWELL_SELECTOR(name)                                                       \
  ([]() -> ::clipwell::objc::SEL {                                                    \
    static const ::clipwell::objc::SEL cached = ::platform::objc::registerName(name); \
    return cached;                                                                    \
  }())
