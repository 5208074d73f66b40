/*
 * Turns a JSON file of the state folder into a parsed value, and single values into numbers and
 * rectangles. A missing file and a value of the wrong shape come back as nullopt, for the caller
 * to judge, while a file that is there but unusable throws.
 */
#include "desktop/DescriptionFile.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "desktop/DesktopState.h"

namespace platform {

namespace {

// Descriptions nest a few levels. Anything much deeper is refused like any other malformed
// file, so that readers that convert a description recursively cannot overflow the stack.
constexpr int kMaxNestingDepth = 64;

}  // namespace

std::optional<nlohmann::json> readDescriptionFile(std::string_view name) {
  const auto path = desktopStateDir() / name;
  std::ifstream in(path);
  if (!in) {
    std::error_code ignored;
    // A failed open does not tell a missing file from an unreadable one, and only the latter is an
    // error.
    if (!std::filesystem::exists(path, ignored)) return std::nullopt;
    throw std::runtime_error(path.string() + ": cannot be read");
  }
  std::stringstream text;
  text << in.rdbuf();
  bool tooDeep = false;
  const nlohmann::json::parser_callback_t limitDepth =
      [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                           event == nlohmann::json::parse_event_t::array_start;
        // The outermost object or array opens at depth 0, so 64 levels (depths 0 to 63) pass and
        // the 65th sets the flag.
        if (opens && depth >= kMaxNestingDepth) tooDeep = true;
        return !tooDeep;  // build nothing once the limit is passed
      };
  auto parsed = nlohmann::json::parse(text.str(), limitDepth, /*allow_exceptions=*/false);
  // Needs its own flag, because values dropped by the callback are not a syntax error.
  if (tooDeep) {
    throw std::runtime_error(path.string() + ": nested deeper than " +
                             std::to_string(kMaxNestingDepth) + " levels");
  }
  if (parsed.is_discarded()) throw std::runtime_error(path.string() + ": not valid JSON");
  return parsed;
}

std::optional<double> describedNumber(const nlohmann::json& value) {
  if (value.is_number()) return value.get<double>();
  // The tag must be the sole key: {"$float": "nan", "x": 1} is no number.
  if (!value.is_object() || value.size() != 1 || !value.contains("$float")) return std::nullopt;
  const auto& tag = value["$float"];
  if (tag == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (tag == "inf") return std::numeric_limits<double>::infinity();
  if (tag == "-inf") return -std::numeric_limits<double>::infinity();
  return std::nullopt;
}

std::optional<Rect> describedRect(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  double v[4];
  for (size_t i = 0; i < 4; ++i) {
    const auto n = describedNumber(value[i]);
    // One bad element refuses the whole rectangle. The numbers themselves are not judged, so a
    // negative or non-finite size passes.
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  return Rect(v[0], v[1], v[2], v[3]);
}

}  // namespace platform
