#pragma once

#include <nlohmann/json.hpp>

#include <string_view>
#include <variant>

namespace platform {

// Reading JSON from outside the process with a bound on nesting, so that no document can
// exhaust the stack or memory through depth, at a cost linear in the text's length: the
// nesting is checked by a streaming pass that builds nothing, and only a document that passes
// is built. A pure function: any thread.

enum class JsonReadingFault {
  malformed,  // not exactly one JSON value
  tooDeep,    // arrays and objects nest deeper than allowed
};

// The one JSON value `text` holds, when no array or object in it lies deeper than `maxDepth`
// levels (the outermost container is at level 1).
std::variant<nlohmann::json, JsonReadingFault> readJson(std::string_view text, int maxDepth);

}  // namespace platform
