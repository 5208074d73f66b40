#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

// A property-list value as the window server hands it out: null, a boolean, an integer or
// floating-point number, a string, an array or a dictionary. Readers ask for the kind they
// expect and get nothing for any other, so a caller sees a missing key and a value of the
// wrong type alike. Any thread (a value is immutable once built).
class PropertyValue {
 public:
  using Array = std::vector<PropertyValue>;
  using Dictionary = std::map<std::string, PropertyValue, std::less<>>;

  PropertyValue() = default;
  explicit PropertyValue(bool value) : value_(value) {}
  explicit PropertyValue(std::int64_t value) : value_(value) {}
  explicit PropertyValue(double value) : value_(value) {}
  explicit PropertyValue(std::string value) : value_(std::move(value)) {}
  explicit PropertyValue(Array value) : value_(std::move(value)) {}
  explicit PropertyValue(Dictionary value) : value_(std::move(value)) {}

  // A JSON description as a value: objects become dictionaries, except that the number
  // forms of desktop/DescriptionFile.h ({"$float": "nan"} ...) become numbers.
  static PropertyValue fromDescription(const nlohmann::json& description);

  bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

  // A number that the type holds exactly; nothing for a number that does not fit (a fraction,
  // a value out of range, a non-finite value) or for another kind of value.
  std::optional<std::int32_t> int32Value() const;
  std::optional<std::int64_t> int64Value() const;
  // Any number.
  std::optional<double> doubleValue() const;
  std::optional<bool> boolValue() const;

  const std::string* stringValue() const { return std::get_if<std::string>(&value_); }
  const Array* arrayValue() const { return std::get_if<Array>(&value_); }
  const Dictionary* dictionaryValue() const { return std::get_if<Dictionary>(&value_); }

  // The value stored under `key` when this is a dictionary that has it.
  const PropertyValue* valueForKey(std::string_view key) const;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Dictionary> value_;
};

}  // namespace platform
