// readFiles(): the files on the general pasteboard and whether they were cut or copied.

#include <array>

#include "macos/file_pasteboard.h"
#include "napi/callback_boundary.h"
#include "napi/exports.h"
#include "napi/node_api_table.h"
#include "napi/values.h"

namespace clipwell {
namespace {

using napi::check;
using napi::nodeApi;

// {op, absPaths}, both defined at once as writable, enumerable and configurable, like the
// properties of an object made by assignment.
napi_value makeResult(napi_env env, const macos::FileList& list) {
  const napi_value op = napi::makeString(env, list.op);
  const napi_value absPaths = napi::makeStringArray(env, list.absPaths);
  napi_value result = nullptr;
  check(nodeApi().napi_create_object(env, &result), "Failed to create object");
  constexpr auto kAttributes =
      static_cast<napi_property_attributes>(napi_writable | napi_enumerable | napi_configurable);
  const std::array<napi_property_descriptor, 2> properties{{
      {"op", nullptr, nullptr, nullptr, nullptr, op, kAttributes, nullptr},
      {"absPaths", nullptr, nullptr, nullptr, nullptr, absPaths, kAttributes, nullptr},
  }};
  check(nodeApi().napi_define_properties(env, result, properties.size(), properties.data()),
        "Failed to define properties");
  return result;
}

// Takes no arguments; any that are passed are ignored.
napi_value read_files(napi_env env, napi_callback_info) {
  return napi::callbackBoundary(env, [&] {
    const auto list = macos::readFileList();
    return list ? makeResult(env, *list) : napi::nullValue(env);
  });
}

napi_value create_read_files_function(napi_env env) {
  return napi::makeFunction(env, "readFiles", read_files,
                            "Failed to register function `read_files`");
}

// First in the export list.
__attribute__((constructor(101))) void register_read_files() {
  napi::addExport("readFiles", create_read_files_function);
}

}  // namespace
}  // namespace clipwell
