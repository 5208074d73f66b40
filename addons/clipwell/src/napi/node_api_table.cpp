/*
 * Fills one process-wide table of Node-API function pointers by asking the dynamic linker for each
 * name. The entries are null until bindNodeApi has run, so it must come before the first call
 * through nodeApi().
 */
#include "napi/node_api_table.h"

#include <dlfcn.h>

#include <string>

#include "fatal.h"

namespace clipwell::napi {
namespace {

NodeApiTable table;

template <class Function>
void bind(Function* slot, const char* name) {
  // RTLD_DEFAULT searches the images already loaded into the process, the host's own among them.
  void* symbol = ::dlsym(RTLD_DEFAULT, name);
  if (symbol == nullptr)
    fatal(std::string("Node-API function ") + name + " could not be found in the host process");
  *slot = reinterpret_cast<Function>(symbol);
}

}  // namespace

void bindNodeApi() {
#define CLIPWELL_BIND(name) bind(&table.name, #name);
  CLIPWELL_NODE_API_FUNCTIONS(CLIPWELL_BIND)
#undef CLIPWELL_BIND
}

const NodeApiTable& nodeApi() {
  return table;
}

}  // namespace clipwell::napi
