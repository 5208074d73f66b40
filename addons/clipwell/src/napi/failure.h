#pragma once

#include <node_api.h>

#include <string>

namespace clipwell::napi {

// A failed step of a call from JavaScript: the status that names it (the thrown error's
// `code`) and the error's message. Thrown inside the module and turned into a JavaScript
// exception where the call entered it (`callbackBoundary`).
struct Failure {
  napi_status status;
  std::string message;
};

// Throws a Failure with `message` when `status` is not napi_ok.
inline void check(napi_status status, const char* message) {
  if (status != napi_ok) throw Failure{status, message};
}

// The name of a Node-API status, as errors carry it in `code`: "Ok", "InvalidArg", ...,
// "Unknown" past the last one known.
const char* statusName(napi_status status);

// Makes `failure` the exception that reaches JavaScript. A failure whose status says an
// exception is pending leaves that one; otherwise an exception pending by now is rethrown in
// place of a new error.
void throwFailure(napi_env env, const Failure& failure);

}  // namespace clipwell::napi
