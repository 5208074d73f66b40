/*
 * Keeps one pointer location for the process, shared by reader and setter.
 */
#include "appkit/Pointer.h"

namespace platform {
namespace {
Point pointer;
}

Point mouseLocation() {
  return pointer;
}
void setMouseLocation(Point location) {
  pointer = location;
}

}  // namespace platform
