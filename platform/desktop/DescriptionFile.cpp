#include "desktop/DescriptionFile.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

#include "desktop/DesktopState.h"
#include "desktop/StateFile.h"
#include "foundation/JsonReading.h"

namespace platform {

namespace {

// Descriptions nest a few levels. Anything much deeper is refused like any other malformed
// file, so that readers that convert a description recursively cannot overflow the stack.
constexpr int kMaxNestingDepth = 64;

}  // namespace

std::optional<nlohmann::json> readDescriptionFile(std::string_view name) {
  const auto path = desktopStateDir() / name;
  auto contents = readStateFile(path);
  if (contents.fault == StateFileFault::missing) return std::nullopt;
  if (contents.fault)
    throw std::runtime_error(path.string() + ": " + describeStateFileFault(*contents.fault));
  auto parsed = readJson(contents.bytes, kMaxNestingDepth);
  if (auto* document = std::get_if<nlohmann::json>(&parsed)) return std::move(*document);
  if (std::get<JsonReadingFault>(parsed) == JsonReadingFault::tooDeep) {
    throw std::runtime_error(path.string() + ": nested deeper than " +
                             std::to_string(kMaxNestingDepth) + " levels");
  }
  throw std::runtime_error(path.string() + ": not valid JSON");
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
