#pragma once

#include <atomic>
#include <string>
#include <typeinfo>
#include <unordered_map>

namespace platform::objc {

// The platform's object runtime, as far as the system uses it: classes looked up by name,
// selectors registered by name, and messages sent to objects and classes. Objects are
// reference counted (retain, release, autorelease into the thread's innermost pool).
//
//   Class* urls = getClass("NSURL");
//   id url = msgSend<id>(urls, registerName("URLWithString:"), string);
//   id path = msgSend<id>(url, registerName("path"));
//
// A message to nil does nothing and answers zero. An unknown selector, or a message sent with
// argument or result types other than the method's, is fatal, as the platform's runtime makes
// it an uncaught exception or undefined behaviour. Any thread; an object is used by one thread
// at a time, as the platform expects of the classes here.

class Class;
struct Selector;

using SEL = const Selector*;
using BOOL = signed char;
inline constexpr BOOL YES = 1;
inline constexpr BOOL NO = 0;
using NSInteger = long;
using NSUInteger = unsigned long;
using IMP = void (*)();

class Object {
 public:
  explicit Object(const Class* isa) : isa_(isa) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  const Class* isa() const { return isa_; }

 private:
  friend Object* retain(Object*);
  friend void release(Object*);

  const Class* isa_;
  std::atomic<long> retainCount_{1};
};

using id = Object*;

// A class: its name, superclass and methods. Its class methods live on its metaclass, which is
// its `isa`, so a message to the class finds them.
class Class : public Object {
 public:
  using InstanceFactory = Object* (*)(const Class* cls);

  Class(const Class* metaclass, std::string name, const Class* superclass, InstanceFactory make);

  const std::string& name() const { return name_; }
  const Class* superclass() const { return superclass_; }
  bool isMetaclass() const { return isa() == nullptr; }
  const Class& metaclass() const { return *static_cast<const Class*>(isa()); }

  // A new instance with a retain count of one (what +alloc gives).
  id createInstance() const;

  // Adds an instance method (on a metaclass: a class method) under `selector`.
  template <class R, class... Args>
  void addMethod(const char* selector, R (*imp)(id, SEL, Args...));

  struct Method {
    IMP imp = nullptr;
    const std::type_info* signature = nullptr;
  };
  // The method for `selector` here or in a superclass; null when there is none.
  const Method* findMethod(SEL selector) const;

 private:
  void addMethod(const char* selector, Method method);

  std::string name_;
  const Class* superclass_;
  InstanceFactory make_;
  std::unordered_map<SEL, Method> methods_;
};

// The class called `name`; nil when no class has that name or the stand-in layer hides it (its
// setting PLATFORM_OBJC_HIDDEN_CLASSES, a comma-separated list of class names, read at every
// lookup, lets tests take a class away).
Class* getClass(const char* name);

// The one selector of that name, registered on first use.
SEL registerName(const char* name);
const char* selectorName(SEL selector);

Object* retain(Object* object);
void release(Object* object);
// Puts `object` into the current thread's innermost autorelease pool, which releases it when
// drained. Autoreleasing with no pool in place is fatal.
Object* autorelease(Object* object);

// The thread's autorelease pools, innermost last. `popAutoreleasePool(token)` releases what was
// autoreleased since the push that returned `token`, and closes every pool pushed after it.
using AutoreleasePoolToken = std::size_t;
AutoreleasePoolToken pushAutoreleasePool();
void popAutoreleasePool(AutoreleasePoolToken token);

// Reports an uncaught runtime exception the way the platform does and aborts.
[[noreturn]] void raise(const char* exceptionName, const std::string& reason);

namespace detail {
IMP lookUpMethod(id receiver, SEL selector, const std::type_info& signature);
}  // namespace detail

template <class R, class... Args>
R msgSend(id receiver, SEL selector, Args... args) {
  if (receiver == nullptr) return R();
  using Function = R (*)(id, SEL, Args...);
  const IMP imp = detail::lookUpMethod(receiver, selector, typeid(Function));
  return reinterpret_cast<Function>(imp)(receiver, selector, args...);
}

template <class R, class... Args>
void Class::addMethod(const char* selector, R (*imp)(id, SEL, Args...)) {
  addMethod(selector, Method{reinterpret_cast<IMP>(imp), &typeid(imp)});
}

}  // namespace platform::objc
