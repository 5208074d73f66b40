#include "napi/exports.h"

#include <mutex>
#include <string>
#include <vector>

#include "napi/callback_boundary.h"
#include "napi/node_api_table.h"

namespace clipwell::napi {
namespace {

struct Export {
  const char* name;
  CreateExport create;
};

// Guards the list and the binding: every JavaScript environment that loads the module (the
// main thread's and each worker's) registers it, possibly at the same time.
struct Registry {
  std::mutex mutex;
  std::vector<Export> exports;
  bool bound = false;
};

// Built on first use: the load-time constructors may run before this file's static objects.
Registry& registry() {
  static Registry instance;
  return instance;
}

std::vector<Export> bindAndListExports() {
  Registry& r = registry();
  const std::lock_guard guard(r.mutex);
  if (!r.bound) {
    bindNodeApi();
    r.bound = true;
  }
  return r.exports;
}

napi_value registerExports(napi_env env, napi_value exports) {
  const std::vector<Export> list = bindAndListExports();
  return callbackBoundary(env, [&] {
    for (const Export& entry : list) {
      const napi_value value = entry.create(env);
      if (napi_status status = nodeApi().napi_set_named_property(env, exports, entry.name, value);
          status != napi_ok)
        throw Failure{status, "Failed to register export `" + std::string(entry.name) + "`"};
    }
    return exports;
  });
}

}  // namespace

void addExport(const char* name, CreateExport create) {
  Registry& r = registry();
  const std::lock_guard guard(r.mutex);
  r.exports.push_back({name, create});
}

}  // namespace clipwell::napi

NAPI_MODULE_INIT() {
  return clipwell::napi::registerExports(env, exports);
}
