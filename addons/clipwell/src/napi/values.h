#pragma once

#include <node_api.h>

#include <string>
#include <string_view>
#include <vector>

// JavaScript values to and from owned native strings and lists of them. Every failure throws
// a `Failure` named by the status of the step that failed. JavaScript thread only.
namespace clipwell::napi {

// A JavaScript string as owned UTF-8 (lone surrogates become U+FFFD). Anything else fails
// with "StringExpected" and a message that names the value.
std::string toOwnedString(napi_env env, napi_value value);

// A JavaScript array of strings, element by element in index order; the first element that is
// not a string ends the conversion with its error.
std::vector<std::string> toOwnedStringList(napi_env env, napi_value value);

// A JavaScript function called `name` that runs `callback`; `failure` is the message when the
// engine cannot make it.
napi_value makeFunction(napi_env env, std::string_view name, napi_callback callback,
                        const char* failure);
napi_value makeString(napi_env env, std::string_view utf8);
napi_value makeStringArray(napi_env env, const std::vector<std::string>& strings);
napi_value undefinedValue(napi_env env);
napi_value nullValue(napi_env env);

}  // namespace clipwell::napi
