#include "desktop/DescriptionFile.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "desktop/DesktopState.h"

namespace platform {

std::optional<nlohmann::json> readDescriptionFile(std::string_view name) {
  const auto path = desktopStateDir() / name;
  std::ifstream in(path);
  if (!in) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return std::nullopt;
    throw std::runtime_error(path.string() + ": cannot be read");
  }
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) throw std::runtime_error(path.string() + ": not valid JSON");
  return parsed;
}

std::optional<double> describedNumber(const nlohmann::json& value) {
  if (value.is_number()) return value.get<double>();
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
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  return Rect(v[0], v[1], v[2], v[3]);
}

}  // namespace platform
