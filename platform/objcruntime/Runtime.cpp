/*
 * Keeps the tables of classes and selectors, counts references and finds the function behind a
 * message. A class lookup first makes sure that the standard classes are defined; a message then
 * goes from the receiver's isa up the superclass chain, and its types are compared before the
 * function is handed back. Classes and selectors are shared between threads, their tables guarded
 * by mutexes, while each thread has its own autorelease stack. Misuse prints a line and aborts.
 */
#include "objcruntime/Runtime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "objcruntime/ClassDefinition.h"
#include "objcruntime/StandardClasses.h"

namespace platform::objc {

struct Selector {
  std::string name;
};

namespace {

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "objc: %s\n", message.c_str());
  std::abort();
}

// Objects and other classes hold bare pointers to these classes, so each is allocated separately:
// growth of the map or vector moves only the owning pointers.
struct ClassTable {
  std::mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<Class>> classes;
  std::vector<std::unique_ptr<Class>> metaclasses;
};

ClassTable& classTable() {
  static ClassTable table;
  return table;
}

void ensureStandardClasses() {
  static std::once_flag once;
  std::call_once(once, [] { defineAppKitClasses(defineFoundationClasses()); });
}

Class* findClass(const char* name) {
  // Comes before the lock, because the setup calls defineClass, which takes the same mutex;
  // locking first would deadlock.
  ensureStandardClasses();
  ClassTable& table = classTable();
  const std::lock_guard guard(table.mutex);
  const auto found = table.classes.find(name);
  return found == table.classes.end() ? nullptr : found->second.get();
}

bool isHidden(std::string_view name) {
  const char* setting = std::getenv("PLATFORM_OBJC_HIDDEN_CLASSES");
  if (setting == nullptr) return false;
  std::string_view hidden(setting);
  while (!hidden.empty()) {
    // With "NSURL,NSString" the first round compares "NSURL" and drops six characters; the second
    // finds no comma and compares the rest. Names must match exactly, spaces included.
    const std::size_t comma = hidden.find(',');
    if (hidden.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    hidden.remove_prefix(comma + 1);
  }
  return false;
}

// A metaclass has no isa, and a class has a metaclass as its isa. Both belong to the class table,
// so retain and release leave them alone.
bool isClassObject(const Object* object) {
  return object->isa() == nullptr || object->isa()->isMetaclass();
}

// "-[NSURL path]" for an instance, "+[NSURL fileURLWithPath:]" for a class.
std::string describeMessage(id receiver, SEL selector) {
  const bool toClass = receiver->isa()->isMetaclass();
  return std::string(toClass ? "+[" : "-[") + receiver->isa()->name() + " " + selector->name + "]";
}

struct AutoreleaseStack {
  std::vector<Object*> objects;
  std::vector<std::size_t> poolStarts;  // index into objects where each open pool begins
};

AutoreleaseStack& autoreleaseStack() {
  thread_local AutoreleaseStack stack;
  return stack;
}

}  // namespace

Class::Class(const Class* metaclass, std::string name, const Class* superclass,
             InstanceFactory make)
    : Object(metaclass), name_(std::move(name)), superclass_(superclass), make_(make) {}

id Class::createInstance() const {
  // The factory may come from a superclass, but it is given this class, so the new object's isa
  // can be the class asked for.
  for (const Class* c = this; c != nullptr; c = c->superclass_)
    if (c->make_ != nullptr) return c->make_(this);
  fatal("class " + name_ + " cannot make instances");
}

void Class::addMethod(const char* selector, Method method) {
  methods_[registerName(selector)] = method;
}

const Class::Method* Class::findMethod(SEL selector) const {
  for (const Class* c = this; c != nullptr; c = c->superclass_)
    if (const auto found = c->methods_.find(selector); found != c->methods_.end())
      return &found->second;
  return nullptr;
}

ClassDefinition defineClass(const char* name, const Class* superclass,
                            Class::InstanceFactory make) {
  ClassTable& table = classTable();
  const std::lock_guard guard(table.mutex);
  if (table.classes.count(name) != 0) fatal(std::string("class ") + name + " is defined twice");
  // Linking the metaclasses as the classes are linked lets class methods be inherited: alloc sent
  // to NSString is found on NSObject's metaclass. The root's metaclass has no superclass, so the
  // search ends there.
  const Class* superMeta = superclass != nullptr ? &superclass->metaclass() : nullptr;
  auto& metaclass =
      table.metaclasses.emplace_back(std::make_unique<Class>(nullptr, name, superMeta, nullptr));
  auto& cls = table.classes[name];
  cls = std::make_unique<Class>(metaclass.get(), name, superclass, make);
  return {*cls, *metaclass};
}

Class& requireClass(const char* name) {
  Class* cls = findClass(name);
  if (cls == nullptr) fatal(std::string("no class named ") + name + " is defined");
  return *cls;
}

Class* getClass(const char* name) {
  // Only this lookup respects the setting; requireClass still finds a hidden class, so the
  // classes' own methods keep working.
  if (isHidden(name)) return nullptr;
  return findClass(name);
}

// Gives one address per name, which lets methods be found by comparing pointers.
SEL registerName(const char* name) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::unique_ptr<Selector>> selectors;
  const std::lock_guard guard(mutex);
  auto& selector = selectors[name];
  if (!selector) selector = std::make_unique<Selector>(Selector{name});
  return selector.get();
}

const char* selectorName(SEL selector) {
  return selector->name.c_str();
}

Object* retain(Object* object) {
  if (object != nullptr && !isClassObject(object)) object->retainCount_.fetch_add(1);
  return object;
}

void release(Object* object) {
  if (object == nullptr || isClassObject(object)) return;
  // fetch_sub returns the count before subtracting, so 1 means the last reference is gone.
  if (object->retainCount_.fetch_sub(1) == 1) delete object;
}

// Takes over the caller's reference without adding one. nil passes even with no pool open.
Object* autorelease(Object* object) {
  if (object == nullptr) return nullptr;
  AutoreleaseStack& stack = autoreleaseStack();
  if (stack.poolStarts.empty()) fatal("object autoreleased with no pool in place");
  stack.objects.push_back(object);
  return object;
}

AutoreleasePoolToken pushAutoreleasePool() {
  AutoreleaseStack& stack = autoreleaseStack();
  stack.poolStarts.push_back(stack.objects.size());
  return stack.poolStarts.size() - 1;
}

// With five objects and pools starting at 0 and 2, token 1 releases the last three, while token 0
// releases all five and closes both pools. Token 1 used twice finds one pool left and is fatal.
void popAutoreleasePool(AutoreleasePoolToken token) {
  AutoreleaseStack& stack = autoreleaseStack();
  if (token >= stack.poolStarts.size()) fatal("autorelease pool drained twice or out of order");
  const std::size_t start = stack.poolStarts[token];
  // Taken off the stack before the first release, since a destructor may use the stack itself
  // while the loop below runs.
  std::vector<Object*> drained(stack.objects.begin() + static_cast<std::ptrdiff_t>(start),
                               stack.objects.end());
  stack.objects.resize(start);
  stack.poolStarts.resize(token);
  for (Object* object : drained) release(object);
}

void raise(const char* exceptionName, const std::string& reason) {
  fatal(std::string("*** Terminating app due to uncaught exception '") + exceptionName +
        "', reason: '" + reason + "'");
}

namespace detail {

IMP lookUpMethod(id receiver, SEL selector, const std::type_info& signature) {
  if (receiver->isa() == nullptr) fatal("message sent to a metaclass");
  const Class::Method* method = receiver->isa()->findMethod(selector);
  if (method == nullptr) {
    std::ostringstream reason;
    reason << describeMessage(receiver, selector) << ": unrecognized selector sent to "
           << (receiver->isa()->isMetaclass() ? "class " : "instance ")
           << static_cast<const void*>(receiver);
    raise("NSInvalidArgumentException", reason.str());
  }
  // The types must be identical, not merely convertible: an int passed where the method takes
  // NSUInteger is fatal. msgSend relies on this check when it casts the function back to its type.
  if (*method->signature != signature)
    fatal(describeMessage(receiver, selector) +
          " sent with argument or result types the method "
          "does not have");
  return method->imp;
}

}  // namespace detail
}  // namespace platform::objc
