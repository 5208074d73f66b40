/*
 * Checks URLs built from file paths and parsed from text: paths are percent-escaped and recovered
 * intact, only absolute URLs parse, and the extension comes from the last path component.
 */
#include "foundation/Url.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Url, fileUrlsEscapeThePathAndGiveItBack) {
  const auto url = Url::fileUrl("/tmp/My Photos/été #1.png");
  // é is the two UTF-8 bytes C3 A9; an unescaped # would start a fragment.
  EXPECT_EQ(url.absoluteString(), "file:///tmp/My%20Photos/%C3%A9t%C3%A9%20%231.png");
  EXPECT_TRUE(url.isFileUrl());
  EXPECT_EQ(url.filePath(), std::filesystem::path("/tmp/My Photos/été #1.png"));
  EXPECT_EQ(url.pathExtension(), "png");
}

TEST(Url, relativePathsStartFromTheCurrentDirectory) {
  const auto url = Url::fileUrl("notes.txt");
  EXPECT_EQ(url.filePath(), std::filesystem::current_path() / "notes.txt");
}

TEST(Url, parsesOnlyAbsoluteUrls) {
  const auto web = Url::parse("https://example.com/pics/cat.png?size=2");
  ASSERT_TRUE(web.has_value());
  EXPECT_FALSE(web->isFileUrl());
  EXPECT_FALSE(web->filePath().has_value());
  EXPECT_EQ(web->pathExtension(), "png");
  // The scheme is matched without regard to case.
  EXPECT_TRUE(Url::parse("FILE:///etc/hosts")->isFileUrl());
  for (const char* text :
       {"", "cat.png", "/etc/hosts", "://x", "http://exa mple.com/", "http://x/a\tb"})
    EXPECT_FALSE(Url::parse(text).has_value()) << text;
  EXPECT_FALSE(Url::parse(std::string_view("file:///a\0b", 11)).has_value());
}

TEST(Url, theExtensionIsWhatFollowsTheLastDotOfTheLastComponent) {
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {{"/a/archive.tar.gz", "gz"}, {"/a/Makefile", ""},
               {"/a.d/file", ""},           {"/a/name.", ""},
               {"/a/Photo.JPG", "JPG"},     {"/a/dir.app/", "app"},
               {"/a/.profile", "profile"}};
  for (const auto& c : cases)
    EXPECT_EQ(Url::fileUrl(c.path).pathExtension(), c.extension) << c.path;
}

}  // namespace
}  // namespace platform
