// writeFiles(op, absPaths): puts the files on the general pasteboard, marked as cut or copied.

#include <string>
#include <vector>

#include "macos/file_pasteboard.h"
#include "napi/callback_boundary.h"
#include "napi/exports.h"
#include "napi/node_api_table.h"
#include "napi/values.h"

namespace clipwell {
namespace {

using napi::check;
using napi::Failure;
using napi::nodeApi;

napi_value write_files(napi_env env, napi_callback_info info) {
  return napi::callbackBoundary(env, [&] {
    std::size_t argc = 2;
    napi_value argv[2] = {nullptr, nullptr};
    check(nodeApi().napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr),
          "Failed to initialize napi function call.");
    // The op is converted before the list is looked at, and both before the pasteboard is.
    const std::string op = napi::toOwnedString(env, argv[0]);
    std::vector<std::string> paths = napi::toOwnedStringList(env, argv[1]);
    if (!paths.empty() && macos::writeFileList(op, std::move(paths)) == macos::WriteResult::refused)
      throw Failure{napi_generic_failure, "Failed to write file URLs to pasteboard"};
    return napi::undefinedValue(env);
  });
}

napi_value create_write_files_function(napi_env env) {
  return napi::makeFunction(env, "writeFiles", write_files,
                            "Failed to register function `write_files`");
}

// Second in the export list: after register_read_files (priority 101).
__attribute__((constructor(102))) void register_write_files() {
  napi::addExport("writeFiles", create_write_files_function);
}

}  // namespace
}  // namespace clipwell
