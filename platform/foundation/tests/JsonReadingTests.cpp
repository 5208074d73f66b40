/*
 * Checks that readJson yields either a parsed document or the right kind of fault under a nesting
 * limit its caller passes. The parameterised cases pin the fault; the plain tests pin what must
 * still parse, where neither length nor sibling count may pass for depth. One helper builds texts
 * of exact depth, so the limit of 8 is probed with 8 and 9 levels.
 */
#include "foundation/JsonReading.h"
#include "testing/CaseNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace platform {
namespace {

using nlohmann::json;

// The 1 in the middle keeps the object form valid: nested(2, "{\"k\":", "}") gives {"k":{"k":1}}.
std::string nested(int levels, const char* open, const char* close) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  text += "1";
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

struct FaultCase {
  const char* name;
  std::string text;
  JsonReadingFault fault;
};

// gtest finds this by argument-dependent lookup, so it must stay in FaultCase's namespace.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class JsonReadingFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(JsonReadingFaults, areReportedByKind) {
  const auto result = readJson(GetParam().text, 8);
  // Stops here on the wrong alternative, since std::get would throw.
  ASSERT_TRUE(std::holds_alternative<JsonReadingFault>(result));
  EXPECT_EQ(std::get<JsonReadingFault>(result), GetParam().fault);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonReadingFaults,
    testing::Values(
        FaultCase{"empty", "", JsonReadingFault::malformed},
        FaultCase{"unclosed", "{\"a\": [1, 2}", JsonReadingFault::malformed},
        FaultCase{"trailingText", "{} {}", JsonReadingFault::malformed},
        FaultCase{"arraysOneTooDeep", nested(9, "[", "]"), JsonReadingFault::tooDeep},
        FaultCase{"objectsOneTooDeep", nested(9, "{\"k\":", "}"), JsonReadingFault::tooDeep},
        // Depth is refused as such even when the text would fail later anyway.
        FaultCase{"deepAndUnclosed", std::string(100000, '['), JsonReadingFault::tooDeep}),
    platform::testcases::namedBy(&FaultCase::name));

TEST(JsonReading, acceptsNestingUpToTheLimit) {
  const auto arrays = readJson(nested(8, "[", "]"), 8);
  ASSERT_TRUE(std::holds_alternative<json>(arrays));
  EXPECT_EQ(std::get<json>(arrays), json::parse(nested(8, "[", "]")));
  EXPECT_TRUE(std::holds_alternative<json>(readJson(nested(8, "{\"k\":", "}"), 8)));
}

TEST(JsonReading, depthCountsTheDeepestBranchNotTheSumOfSiblings) {
  std::string text = "[";
  for (int i = 0; i < 1000; ++i) {
    if (i) text += ',';
    // Seven levels inside the outer array make exactly 8; a depth count not lowered at closing
    // brackets would exceed the limit at the second sibling.
    text += nested(7, "[", "]");
  }
  text += "]";
  const auto result = readJson(text, 8);
  ASSERT_TRUE(std::holds_alternative<json>(result));
  EXPECT_EQ(std::get<json>(result).size(), 1000u);
}

TEST(JsonReading, keepsEveryElementOfALongArrayOfObjects) {
  std::string text = "[";
  for (int i = 0; i < 5000; ++i) {
    if (i) text += ',';
    text += "{\"n\":" + std::to_string(i) + "}";
  }
  text += "]";
  // The array and its objects use both permitted levels.
  const auto result = readJson(text, 2);
  ASSERT_TRUE(std::holds_alternative<json>(result));
  const json& list = std::get<json>(result);
  // Must stop on a mismatch: indexing a const json array past its end is undefined.
  ASSERT_EQ(list.size(), 5000u);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(list[i]["n"], i) << "element " << i;
}

}  // namespace
}  // namespace platform
