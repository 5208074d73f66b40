#pragma once

#include <node_api.h>

#include <new>

#include "fatal.h"
#include "napi/failure.h"

namespace clipwell::napi {

// Runs `body` for a call that entered the module from JavaScript and hands back its result.
// A `Failure` becomes the JavaScript exception (`throwFailure`) and the call answers null,
// which JavaScript ignores while an exception is pending. Memory that cannot be had is a
// broken invariant. No other exception crosses back into the engine.
template <class Body>
napi_value callbackBoundary(napi_env env, Body&& body) {
  try {
    return body();
  } catch (const Failure& failure) {
    throwFailure(env, failure);
    return nullptr;
  } catch (const std::bad_alloc&) {
    fatal("memory could not be allocated");
  }
}

}  // namespace clipwell::napi
