#pragma once

#include "objcruntime/Runtime.h"

// What the stand-in classes are defined with. Not for the system's code, which only looks
// classes up and sends them messages.
namespace platform::objc {

struct ClassDefinition {
  Class& cls;        // takes the instance methods
  Class& metaclass;  // takes the class methods
};

// Defines the class called `name` (a name may be defined once). Its instances are made by
// `make`, or as its superclass makes them when `make` is null.
ClassDefinition defineClass(const char* name, const Class* superclass,
                            Class::InstanceFactory make = nullptr);

// The class called `name`, whether hidden or not; fatal when no such class is defined.
Class& requireClass(const char* name);

// The receiver of a method of `T`'s class: the runtime only dispatches a class's methods to its
// instances, so the cast is safe.
template <class T>
T& instance(id receiver) {
  return *static_cast<T*>(receiver);
}

}  // namespace platform::objc
