/*
 * Turns a failed native step into the exception JavaScript sees: the status becomes the error's
 * code through a table of names, and the message its text. An exception the engine already holds
 * goes before the new one. The engine is reached through the table of bound functions, so
 * bindNodeApi must have run.
 */
#include "napi/failure.h"

#include <array>

#include "napi/node_api_table.h"

namespace clipwell::napi {

const char* statusName(napi_status status) {
  // Indexed by the status itself, so the order must stay that of napi_status: napi_invalid_arg is
  // 1 and gives "InvalidArg".
  static constexpr std::array<const char*, 23> kNames = {
      "Ok",
      "InvalidArg",
      "ObjectExpected",
      "StringExpected",
      "NameExpected",
      "FunctionExpected",
      "NumberExpected",
      "BooleanExpected",
      "ArrayExpected",
      "GenericFailure",
      "PendingException",
      "Cancelled",
      "EscapeCalledTwice",
      "HandleScopeMismatch",
      "CallbackScopeMismatch",
      "QueueFull",
      "Closing",
      "BigintExpected",
      "DateExpected",
      "ArrayBufferExpected",
      "DetachableArraybufferExpected",
      "WouldDeadlock",
      "NoExternalBuffersAllowed",
  };
  // A negative status becomes a huge index here, so the one comparison below covers both ends.
  const auto index = static_cast<std::size_t>(status);
  return index < kNames.size() ? kNames[index] : "Unknown";
}

void throwFailure(napi_env env, const Failure& failure) {
  if (failure.status == napi_pending_exception) return;
  const NodeApiTable& api = nodeApi();
  bool pending = false;
  if (api.napi_is_exception_pending(env, &pending) == napi_ok && pending) {
    // Reading the pending exception also clears it, so it has to be thrown again.
    napi_value exception = nullptr;
    if (api.napi_get_and_clear_last_exception(env, &exception) == napi_ok)
      api.napi_throw(env, exception);
    return;
  }
  napi_value code = nullptr, message = nullptr, error = nullptr;
  if (api.napi_create_string_utf8(env, statusName(failure.status), NAPI_AUTO_LENGTH, &code) !=
          napi_ok ||
      api.napi_create_string_utf8(env, failure.message.data(), failure.message.size(), &message) !=
          napi_ok ||
      api.napi_create_error(env, code, message, &error) != napi_ok)
    return;  // the engine cannot make the error; whatever it left pending stands
  api.napi_throw(env, error);
}

}  // namespace clipwell::napi
