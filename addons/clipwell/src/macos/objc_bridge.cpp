/*
 * Turns a failed class lookup into a fatal error naming the class, so callers need no null check.
 */
#include "macos/objc_bridge.h"

#include <string>

#include "fatal.h"

namespace clipwell::objc {

Class* requireClass(const char* name) {
  Class* cls = lookUpClass(name);
  if (cls == nullptr) fatal(std::string("Class with name ") + name + " could not be found");
  return cls;
}

}  // namespace clipwell::objc
