#pragma once

#include "objcruntime/Runtime.h"

// The stand-in classes the runtime defines before its first lookup (so these cannot look
// classes up themselves).
namespace platform::objc {

// NSObject, NSAutoreleasePool, NSString, NSArray and NSURL; returns NSObject.
const Class& defineFoundationClasses();
// NSPasteboard and NSPasteboardItem.
void defineAppKitClasses(const Class& object);

}  // namespace platform::objc
