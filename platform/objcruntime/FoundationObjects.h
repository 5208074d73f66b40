#pragma once

#include <string>
#include <utility>
#include <vector>

#include "objcruntime/Runtime.h"
#include "url/Url.h"

// Instances of the Foundation stand-in classes, for the stand-in classes that take or give them.
namespace platform::objc {

class StringObject : public Object {
 public:
  using Object::Object;
  std::string utf8;  // always well-formed UTF-8
};

class UrlObject : public Object {
 public:
  UrlObject(const Class* isa, Url value) : Object(isa), url(std::move(value)) {}
  Url url;
};

// Holds a reference to each element.
class ArrayObject : public Object {
 public:
  using Object::Object;
  ~ArrayObject() override;
  std::vector<id> elements;
};

// The instance factory of a class whose instances only its own methods make (NSURL from a
// path or string, the pasteboard's objects): +alloc on it raises.
Object* refuseAlloc(const Class* cls);

// An autoreleased NSString holding `utf8` (which must be well-formed).
id makeString(std::string utf8);
// An autoreleased NSArray of `elements`, each retained.
id makeArray(const std::vector<id>& elements);

// The receiver's argument as a string or array, raising the platform's exception (for
// `message`) when it is nil or of another class.
const std::string& stringArgument(id argument, const char* message);
const ArrayObject& arrayArgument(id argument, const char* message);

}  // namespace platform::objc
