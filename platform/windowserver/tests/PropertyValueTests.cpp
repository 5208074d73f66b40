/*
 * Checks how JSON text becomes a PropertyValue and which typed reads then succeed. Both tests go
 * through the real conversion, so a failure may lie in fromDescription or in the reader that is
 * called on its result.
 */
#include "windowserver/PropertyValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

// Malformed text makes the JSON library throw, which fails the test instead of passing for a null
// value.
PropertyValue parse(const char* json) {
  return PropertyValue::fromDescription(nlohmann::json::parse(json));
}

TEST(PropertyValue, numbersReadOnlyAsTypesThatHoldThemExactly) {
  struct Case {
    const char* json;
    std::optional<std::int32_t> int32;
    std::optional<std::int64_t> int64;
    std::optional<double> real;
  };
  // The rows straddle the limits. 2147483647 is the largest int32, so one more reads only as int64
  // and double; 9223372036854775808 is 2^63, one past the largest int64, and reads only as a
  // double. -7.0 has no fraction and still reads as an integer, while 12.5 does not.
  const Case cases[] = {
      {"42", 42, 42, 42.0},
      {"-7.0", -7, -7, -7.0},
      {"12.5", std::nullopt, std::nullopt, 12.5},
      {"2147483647", 2147483647, 2147483647, 2147483647.0},
      {"2147483648", std::nullopt, 2147483648, 2147483648.0},
      {"-2147483649", std::nullopt, -2147483649, -2147483649.0},
      {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0},
      {"9.3e18", std::nullopt, std::nullopt, 9.3e18},
      {R"({"$float": "inf"})", std::nullopt, std::nullopt, INFINITY},
      {"true", std::nullopt, std::nullopt, std::nullopt},
      {R"("42")", std::nullopt, std::nullopt, std::nullopt},
      {"null", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto value = parse(c.json);
    EXPECT_EQ(value.int32Value(), c.int32);
    EXPECT_EQ(value.int64Value(), c.int64);
    EXPECT_EQ(value.doubleValue(), c.real);
  }
  // NaN compares unequal even to itself, so it cannot be a row of the table above.
  EXPECT_TRUE(std::isnan(*parse(R"({"$float": "nan"})").doubleValue()));
  EXPECT_FALSE(parse(R"({"$float": "nan"})").int64Value());
}

TEST(PropertyValue, objectsBecomeDictionariesAndOtherKindsAreNotMistakenForThem) {
  const auto value = parse(R"({"name": "Notes", "flag": false, "inner": {"$float": "x"}})");
  ASSERT_TRUE(value.dictionaryValue());
  const PropertyValue* name = value.valueForKey("name");
  const PropertyValue* flag = value.valueForKey("flag");
  const PropertyValue* inner = value.valueForKey("inner");
  // Stops the test here if a key is missing, because the checks below dereference all three
  // pointers.
  ASSERT_TRUE(name && flag && inner);
  EXPECT_THAT(name->stringValue(), ::testing::Pointee(std::string("Notes")));
  EXPECT_EQ(flag->boolValue(), false);
  // A false flag must not read as the integer 0.
  EXPECT_FALSE(flag->int64Value());
  // A "$float" object with an unknown tag stays a dictionary.
  EXPECT_TRUE(inner->dictionaryValue());
  EXPECT_EQ(value.valueForKey("missing"), nullptr);
  const auto array = parse("[1, 2]");
  // Asking an array for a key gives null, just as a missing key in a dictionary does.
  EXPECT_EQ(array.valueForKey("name"), nullptr);
  EXPECT_THAT(array.arrayValue(), ::testing::Pointee(::testing::SizeIs(2)));
  EXPECT_TRUE(parse("null").isNull());
}

}  // namespace
}  // namespace platform
