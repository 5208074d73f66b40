/*
 * Checks the form of the UUID text and that 50 draws give no duplicate.
 */
#include "foundation/Uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace platform {
namespace {

TEST(Uuid, isAFreshUpperCaseVersionFourUuidEachTime) {
  // The 4 is the version digit; 8, 9, A or B carries the variant bits.
  const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const auto id = makeUuidString();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace platform
