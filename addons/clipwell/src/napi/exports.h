#pragma once

#include <node_api.h>

namespace clipwell::napi {

// Makes one export's value; a failure throws `Failure`.
using CreateExport = napi_value (*)(napi_env env);

// Adds an export to the module's list. The module's load-time constructors call it, in the
// order the exports are to be set. Any thread.
void addExport(const char* name, CreateExport create);

}  // namespace clipwell::napi
