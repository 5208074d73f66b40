#include "core/TextTrim.h"

#include <gtest/gtest.h>

#include <string>

namespace brimlet {
namespace {

TEST(TextTrim, removesTheWhiteSpaceAndLineBreakSetFromBothEndsOnly) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"  hello world \t", "hello world"},
      {"\r\nline\r\n", "line"},
      {"\v\f x \x0b", "x"},
      {"\u00a0\u2003word\u3000\u202f", "word"},  // no-break, em and ideographic spaces
      {"\u0085\u2028\u2029para\u2029", "para"},  // next line, line and paragraph separators
      {"\u1680a b\u205f", "a b"},                // ogham and mathematical spaces
      {"\u200bzero-width\u200b", "\u200bzero-width\u200b"},  // not a space separator
      {"é ", "é"},
      {"", ""},
      {" \t\n\u2002 ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trimWhitespaceAndNewlines(c.in), c.out) << c.in;
}

TEST(TextTrim, malformedBytesAreKeptAsText) {
  EXPECT_EQ(trimWhitespaceAndNewlines(" \xff "), "\xff");
  EXPECT_EQ(trimWhitespaceAndNewlines(" \xe2\x80 "), "\xe2\x80");      // cut-off sequence
  EXPECT_EQ(trimWhitespaceAndNewlines("\xc0\xa0"), "\xc0\xa0");        // overlong space
  EXPECT_EQ(trimWhitespaceAndNewlines("a\x80\xe2\x80\xa8"), "a\x80");  // stray continuation
}

TEST(TextTrim, blankMeansNothingLeftOnceTrimmed) {
  EXPECT_TRUE(isBlank(""));
  EXPECT_TRUE(isBlank(" \r\n\u00a0"));
  EXPECT_FALSE(isBlank(" . "));
}

}  // namespace
}  // namespace brimlet
