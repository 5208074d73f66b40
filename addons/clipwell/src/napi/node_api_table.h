#pragma once

#include <node_api.h>

namespace clipwell::napi {

// The Node-API functions the module calls, X-macro style: each is bound by name from the host
// process when the module registers, so the module links against no Node library.
#define CLIPWELL_NODE_API_FUNCTIONS(X) \
  X(napi_coerce_to_string)             \
  X(napi_create_array_with_length)     \
  X(napi_create_error)                 \
  X(napi_create_function)              \
  X(napi_create_object)                \
  X(napi_create_string_utf8)           \
  X(napi_define_properties)            \
  X(napi_get_and_clear_last_exception) \
  X(napi_get_array_length)             \
  X(napi_get_cb_info)                  \
  X(napi_get_element)                  \
  X(napi_get_null)                     \
  X(napi_get_undefined)                \
  X(napi_get_value_string_utf8)        \
  X(napi_is_array)                     \
  X(napi_is_exception_pending)         \
  X(napi_set_element)                  \
  X(napi_set_named_property)           \
  X(napi_throw)                        \
  X(napi_typeof)

// `decltype` only names each function's type: nothing here refers to the symbols themselves.
struct NodeApiTable {
#define CLIPWELL_NODE_API_MEMBER(name) decltype(&::name) name = nullptr;
  CLIPWELL_NODE_API_FUNCTIONS(CLIPWELL_NODE_API_MEMBER)
#undef CLIPWELL_NODE_API_MEMBER
};

// Looks every function up in the host process; a missing one is fatal. The first registration
// calls it, and every call into the module comes after a registration.
void bindNodeApi();

// The bound functions. Any thread that the host runs JavaScript on.
const NodeApiTable& nodeApi();

}  // namespace clipwell::napi
