/*
 * Converts JavaScript strings and arrays of strings into owned C++ ones and makes JavaScript
 * values from native data. A list is read one element at a time through the same path as a single
 * string, and a value of the wrong type is described in the error message. The results of reading
 * are copies, so they do not depend on the engine's handles afterwards. The engine is called
 * through the table from nodeApi(), which must be bound first.
 */
#include "napi/values.h"

#include <algorithm>
#include <cstdint>

#include "napi/failure.h"
#include "napi/node_api_table.h"

namespace clipwell::napi {
namespace {

// The string's UTF-8, or the status that stopped it being read.
napi_status readString(napi_env env, napi_value value, std::string* out) {
  const NodeApiTable& api = nodeApi();
  std::size_t length = 0;
  // With no buffer the engine only reports the length in bytes, without the terminator.
  if (napi_status status = api.napi_get_value_string_utf8(env, value, nullptr, 0, &length);
      status != napi_ok)
    return status;
  std::string bytes(length + 1, '\0');  // room for the terminator the engine writes
  if (napi_status status =
          api.napi_get_value_string_utf8(env, value, bytes.data(), bytes.size(), &length);
      status != napi_ok)
    return status;
  // Cuts off the terminator's place: "abc" is read into 4 bytes and ends up with 3.
  bytes.resize(length);
  *out = std::move(bytes);
  return napi_ok;
}

const char* typeName(napi_valuetype type) {
  switch (type) {
    case napi_undefined:
      return "undefined";
    case napi_null:
      return "null";
    case napi_boolean:
      return "boolean";
    case napi_number:
      return "number";
    case napi_string:
      return "string";
    case napi_symbol:
      return "symbol";
    case napi_object:
      return "object";
    case napi_function:
      return "function";
    case napi_external:
      return "external";
    case napi_bigint:
      return "bigint";
  }
  // Reached for a type outside the cases above, so that the message still has a word for it.
  return "value";
}

// "number 42", "boolean true", "undefined", "object": primitives are shown with their value,
// which showing cannot run any script; objects and functions only by their type.
std::string describe(napi_env env, napi_value value) {
  const NodeApiTable& api = nodeApi();
  napi_valuetype type;
  if (api.napi_typeof(env, value, &type) != napi_ok) return "a value of unknown type";
  std::string description = typeName(type);
  // A symbol is left out because coercing one to a string throws a TypeError. For undefined and
  // null the type name already says it all.
  if (type == napi_number || type == napi_boolean || type == napi_bigint) {
    napi_value shown = nullptr;
    std::string text;
    // When the text cannot be had, the bare type name is still a usable description.
    if (api.napi_coerce_to_string(env, value, &shown) == napi_ok &&
        readString(env, shown, &text) == napi_ok)
      description += " " + text + (type == napi_bigint ? "n" : "");
  }
  return description;
}

}  // namespace

std::string toOwnedString(napi_env env, napi_value value) {
  std::string out;
  const napi_status status = readString(env, value, &out);
  // This status alone means a value of the wrong type, so only here is the value worth describing;
  // other failures keep the general message.
  if (status == napi_string_expected)
    throw Failure{status, "Expected a string, got " + describe(env, value)};
  check(status, "Failed to read a string value");
  return out;
}

std::vector<std::string> toOwnedStringList(napi_env env, napi_value value) {
  const NodeApiTable& api = nodeApi();
  bool isArray = false;
  check(api.napi_is_array(env, value, &isArray), "Failed to check given napi value is array");
  if (!isArray) throw Failure{napi_invalid_arg, "Given napi value is not an array"};
  std::uint32_t length = 0;
  check(api.napi_get_array_length(env, value, &length), "Failed to get Array length");
  // The length is the caller's word, not the number of elements there are: a sparse array of
  // 2^31 holes must fail at its first element, not reserve gigabytes up front.
  constexpr std::uint32_t kReservedUpFront = 4096;
  std::vector<std::string> strings;
  strings.reserve(std::min(length, kReservedUpFront));
  // The length is read once. If a getter shortens the array during the loop, the missing elements
  // read as undefined and end the conversion as non-strings.
  for (std::uint32_t i = 0; i < length; ++i) {
    napi_value element = nullptr;
    if (napi_status status = api.napi_get_element(env, value, i, &element); status != napi_ok)
      throw Failure{status, "Failed to get element with index `" + std::to_string(i) + "`"};
    // A non-string element throws from here: for ["a", 5] the message is "Expected a string, got
    // number 5", and the strings read so far are dropped.
    strings.push_back(toOwnedString(env, element));
  }
  return strings;
}

napi_value makeFunction(napi_env env, std::string_view name, napi_callback callback,
                        const char* failure) {
  napi_value function = nullptr;
  // The name's length is passed along, since a string_view need not end in a NUL.
  check(nodeApi().napi_create_function(env, name.data(), name.size(), callback, nullptr, &function),
        failure);
  return function;
}

napi_value makeString(napi_env env, std::string_view utf8) {
  napi_value string = nullptr;
  // With an explicit length, a NUL inside the text is kept instead of ending it.
  check(nodeApi().napi_create_string_utf8(env, utf8.data(), utf8.size(), &string),
        "Failed to create a JavaScript string");
  return string;
}

napi_value makeStringArray(napi_env env, const std::vector<std::string>& strings) {
  const NodeApiTable& api = nodeApi();
  napi_value array = nullptr;
  check(api.napi_create_array_with_length(env, strings.size(), &array),
        "Failed to create napi Array");
  for (std::uint32_t i = 0; i < strings.size(); ++i) {
    // A string that cannot be made throws from makeString with its own message; the message with
    // the index is for a failed store.
    if (napi_status status = api.napi_set_element(env, array, i, makeString(env, strings[i]));
        status != napi_ok)
      throw Failure{status, "Failed to set element with index `" + std::to_string(i) + "`"};
  }
  return array;
}

napi_value undefinedValue(napi_env env) {
  napi_value undefined = nullptr;
  check(nodeApi().napi_get_undefined(env, &undefined), "Failed to create napi undefined value");
  return undefined;
}

napi_value nullValue(napi_env env) {
  napi_value null = nullptr;
  check(nodeApi().napi_get_null(env, &null), "Failed to create napi null value");
  return null;
}

}  // namespace clipwell::napi
