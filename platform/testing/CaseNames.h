#pragma once

// Stable names for the cases of parameterised tests. gtest shows a parameter it cannot print as its
// raw bytes, pointers among them, so such a case's name and its failure messages change from build
// to build and cannot be selected with `ctest -R`. Name every case after the description it
// carries:
//
//   INSTANTIATE_TEST_SUITE_P(Cases, LayoutFrames, testing::Values(...),
//                            platform::testcases::namedBy(&LayoutCase::title));
//
// and give its type a `PrintTo` that prints that description.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace platform::testcases {

// "one line, then two." -> "one_line_then_two": what a test name may hold.
inline std::string identifierFrom(std::string_view description) {
  std::string name;
  for (const char c : description) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// A name generator that names each case after one of its members.
template <class Case, class Member>
auto namedBy(Member Case::*member) {
  return [member](const ::testing::TestParamInfo<Case>& info) {
    return identifierFrom(info.param.*member);
  };
}

}  // namespace platform::testcases
