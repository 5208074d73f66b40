#include "windowserver/PropertyValue.h"

#include <cmath>
#include <limits>

#include "desktop/DescriptionFile.h"

namespace platform {
namespace {

template <typename Int>
std::optional<Int> exactInteger(double value) {
  // Both bounds are powers of two, so they convert to double exactly.
  constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double beyond = -lowest;
  if (!std::isfinite(value) || value < lowest || value >= beyond || std::trunc(value) != value) {
    return std::nullopt;
  }
  return static_cast<Int>(value);
}

}  // namespace

PropertyValue PropertyValue::fromDescription(const nlohmann::json& description) {
  using Kind = nlohmann::json::value_t;
  switch (description.type()) {
    case Kind::boolean:
      return PropertyValue(description.get<bool>());
    case Kind::number_integer:
      return PropertyValue(description.get<std::int64_t>());
    case Kind::number_unsigned:
      if (description.get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return PropertyValue(description.get<std::int64_t>());
      }
      return PropertyValue(description.get<double>());
    case Kind::number_float:
      return PropertyValue(description.get<double>());
    case Kind::string:
      return PropertyValue(description.get<std::string>());
    case Kind::array: {
      Array array;
      for (const auto& element : description) array.push_back(fromDescription(element));
      return PropertyValue(std::move(array));
    }
    case Kind::object: {
      if (auto number = describedNumber(description)) return PropertyValue(*number);
      Dictionary dictionary;
      for (const auto& [key, element] : description.items()) {
        dictionary.emplace(key, fromDescription(element));
      }
      return PropertyValue(std::move(dictionary));
    }
    default:
      return PropertyValue();
  }
}

std::optional<std::int32_t> PropertyValue::int32Value() const {
  if (const auto* i = std::get_if<std::int64_t>(&value_)) {
    if (*i < std::numeric_limits<std::int32_t>::min() ||
        *i > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(*i);
  }
  if (const auto* d = std::get_if<double>(&value_)) return exactInteger<std::int32_t>(*d);
  return std::nullopt;
}

std::optional<std::int64_t> PropertyValue::int64Value() const {
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return *i;
  if (const auto* d = std::get_if<double>(&value_)) return exactInteger<std::int64_t>(*d);
  return std::nullopt;
}

std::optional<double> PropertyValue::doubleValue() const {
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&value_)) return *d;
  return std::nullopt;
}

std::optional<bool> PropertyValue::boolValue() const {
  if (const auto* b = std::get_if<bool>(&value_)) return *b;
  return std::nullopt;
}

const PropertyValue* PropertyValue::valueForKey(std::string_view key) const {
  const auto* dictionary = dictionaryValue();
  if (!dictionary) return nullptr;
  const auto found = dictionary->find(key);
  return found == dictionary->end() ? nullptr : &found->second;
}

}  // namespace platform
