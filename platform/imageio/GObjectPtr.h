#pragma once

#include <glib-object.h>

#include <memory>

namespace platform {

// Owns one reference to a GLib object and drops it when destroyed.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

}  // namespace platform
