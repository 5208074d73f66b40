/*
 * Creates the root class and the pool, string, array and URL classes, each method a lambda without
 * captures stored under its selector. NSObject comes first, because the others inherit its alloc,
 * init and reference counting. The functions that make strings, arrays and URLs hand out
 * autoreleased objects, so their callers need an open pool. The argument functions check what a
 * method was given and raise on a wrong value, which ends the process.
 */
#include <cstring>

#include "objcruntime/ClassDefinition.h"
#include "objcruntime/FoundationObjects.h"
#include "objcruntime/StandardClasses.h"
#include "text/Utf8.h"

namespace platform::objc {
namespace {

constexpr NSUInteger kUTF8StringEncoding = 4;

class AutoreleasePoolObject : public Object {
 public:
  using Object::Object;
  AutoreleasePoolToken token = 0;
};

template <class T>
Object* make(const Class* cls) {
  return new T(cls);
}

Object* makeNothing(const Class* cls) {
  return new Object(cls);
}

// Comparing addresses is enough, since a class name is defined once. A class object passed here is
// no instance: the walk follows metaclasses and ends in false.
bool isKindOf(id object, const Class& cls) {
  for (const Class* c = object->isa(); c != nullptr; c = c->superclass())
    if (c == &cls) return true;
  return false;
}

const Class& defineObject() {
  auto [cls, meta] = defineClass("NSObject", nullptr, makeNothing);
  meta.addMethod(
      "alloc", +[](id self, SEL) { return instance<Class>(self).createInstance(); });
  meta.addMethod(
      "new", +[](id self, SEL) {
        // init is sent as a message rather than called directly, so a subclass's own init runs;
        // for NSAutoreleasePool that is what opens the pool.
        const id object = instance<Class>(self).createInstance();
        return msgSend<id>(object, registerName("init"));
      });
  cls.addMethod(
      "init", +[](id self, SEL) { return self; });
  cls.addMethod(
      "retain", +[](id self, SEL) { return retain(self); });
  cls.addMethod(
      "release", +[](id self, SEL) { release(self); });
  cls.addMethod(
      "autorelease", +[](id self, SEL) { return autorelease(self); });
  return cls;
}

void defineAutoreleasePool(const Class& object) {
  auto [cls, meta] = defineClass("NSAutoreleasePool", &object, make<AutoreleasePoolObject>);
  cls.addMethod(
      "init", +[](id self, SEL) -> id {
        instance<AutoreleasePoolObject>(self).token = pushAutoreleasePool();
        return self;
      });
  cls.addMethod(
      "drain", +[](id self, SEL) {
        // The token is read before the release, which deletes the object when this was its last
        // reference.
        popAutoreleasePool(instance<AutoreleasePoolObject>(self).token);
        release(self);
      });
}

void defineString(const Class& object) {
  auto [cls, meta] = defineClass("NSString", &object, make<StringObject>);
  cls.addMethod(
      "initWithBytes:length:encoding:",
      +[](id self, SEL, const void* bytes, NSUInteger length, NSUInteger encoding) -> id {
        const std::string_view text(static_cast<const char*>(bytes), length);
        if (encoding != kUTF8StringEncoding || !isValidUtf8(text)) {
          // The caller gets nil in place of the object, so the reference from alloc has to be
          // given up here.
          release(self);
          return nullptr;
        }
        instance<StringObject>(self).utf8 = text;
        return self;
      });
  // The pointer leads into the object's own buffer and is valid only while the object lives.
  cls.addMethod(
      "UTF8String", +[](id self, SEL) { return instance<StringObject>(self).utf8.c_str(); });
  cls.addMethod(
      "lengthOfBytesUsingEncoding:", +[](id self, SEL, NSUInteger encoding) {
        // Counts bytes, not characters: "é" as one code point gives 2.
        return encoding == kUTF8StringEncoding
                   ? NSUInteger{instance<StringObject>(self).utf8.size()}
                   : NSUInteger{0};
      });
}

void defineArray(const Class& object) {
  auto [cls, meta] = defineClass("NSArray", &object, make<ArrayObject>);
  cls.addMethod(
      "initWithObjects:count:", +[](id self, SEL, const id* objects, NSUInteger count) {
        for (NSUInteger i = 0; i < count; ++i) {
          if (objects[i] == nullptr)
            raise("NSInvalidArgumentException",
                  "-[NSArray initWithObjects:count:]: attempt to insert nil object from objects[" +
                      std::to_string(i) + "]");
          instance<ArrayObject>(self).elements.push_back(retain(objects[i]));
        }
        return self;
      });
  cls.addMethod(
      "count",
      +[](id self, SEL) { return NSUInteger{instance<ArrayObject>(self).elements.size()}; });
  cls.addMethod(
      "objectAtIndex:", +[](id self, SEL, NSUInteger index) {
        const auto& elements = instance<ArrayObject>(self).elements;
        // The index is unsigned, so a negative one arrives as a huge number and is caught here
        // too. The element is returned without a retain; the array keeps its own reference.
        if (index >= elements.size())
          raise("NSRangeException", "-[NSArray objectAtIndex:]: index " + std::to_string(index) +
                                        " beyond bounds of " + std::to_string(elements.size()));
        return elements[index];
      });
}

id makeUrl(std::optional<Url> url) {
  if (!url) return nullptr;
  return autorelease(new UrlObject(&requireClass("NSURL"), std::move(*url)));
}

void defineUrl(const Class& object) {
  auto [cls, meta] = defineClass("NSURL", &object, refuseAlloc);
  meta.addMethod(
      "fileURLWithPath:", +[](id, SEL, id path) {
        return makeUrl(Url::fileURLWithPath(stringArgument(path, "+[NSURL fileURLWithPath:]")));
      });
  meta.addMethod(
      "URLWithString:", +[](id, SEL, id string) -> id {
        // nil gives nil here, whereas fileURLWithPath: raises on it through stringArgument.
        if (string == nullptr) return nullptr;
        return makeUrl(Url::withString(stringArgument(string, "+[NSURL URLWithString:]")));
      });
  cls.addMethod(
      "path", +[](id self, SEL) -> id {
        auto path = instance<UrlObject>(self).url.path();
        return path ? makeString(std::move(*path)) : nullptr;
      });
}

}  // namespace

Object* refuseAlloc(const Class* cls) {
  raise("NSInvalidArgumentException",
        "+[" + cls->name() + " alloc]: this class makes its instances with its own methods");
}

ArrayObject::~ArrayObject() {
  for (id element : elements) release(element);
}

// The reference from new passes to the pool, so a caller must retain the string to keep it past
// the drain.
id makeString(std::string utf8) {
  auto* string = new StringObject(&requireClass("NSString"));
  string->utf8 = std::move(utf8);
  return autorelease(string);
}

id makeArray(const std::vector<id>& elements) {
  auto* array = new ArrayObject(&requireClass("NSArray"));
  for (id element : elements) array->elements.push_back(retain(element));
  return autorelease(array);
}

// The reference returned points into the argument and lasts no longer than it. The message is the
// method's name, put before the reason: "+[NSURL URLWithString:]: argument is not a string".
const std::string& stringArgument(id argument, const char* message) {
  if (argument == nullptr)
    raise("NSInvalidArgumentException", std::string(message) + ": nil string parameter");
  if (!isKindOf(argument, requireClass("NSString")))
    raise("NSInvalidArgumentException", std::string(message) + ": argument is not a string");
  return instance<StringObject>(argument).utf8;
}

const ArrayObject& arrayArgument(id argument, const char* message) {
  if (argument == nullptr || !isKindOf(argument, requireClass("NSArray")))
    raise("NSInvalidArgumentException", std::string(message) + ": argument is not an array");
  return instance<ArrayObject>(argument);
}

// Runs inside the runtime's once-only setup. The root class is therefore passed along by
// reference: requireClass would enter that same setup again before it has finished.
const Class& defineFoundationClasses() {
  const Class& object = defineObject();
  defineAutoreleasePool(object);
  defineString(object);
  defineArray(object);
  defineUrl(object);
  return object;
}

}  // namespace platform::objc
