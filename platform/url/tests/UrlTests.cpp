#include "url/Url.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/CaseNames.h"

namespace platform {
namespace {

struct FilePathCase {
  const char* name;
  const char* path;
  const char* url;
};

void PrintTo(const FilePathCase& c, std::ostream* os) {
  *os << c.path;
}

class FileUrlFromPath : public testing::TestWithParam<FilePathCase> {};

TEST_P(FileUrlFromPath, percentEncodesThePathAndGivesItBack) {
  const auto url = Url::fileURLWithPath(GetParam().path);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->absoluteString(), GetParam().url);
  EXPECT_TRUE(url->isFileURL());
  EXPECT_EQ(url->path(), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Url, FileUrlFromPath,
    testing::Values(FilePathCase{"space", "/tmp/a b.txt", "file:///tmp/a%20b.txt"},
                    FilePathCase{"percent", "/tmp/100%", "file:///tmp/100%25"},
                    FilePathCase{"hashAndQuestionMark", "/tmp/#1?x=2", "file:///tmp/%231%3Fx=2"},
                    FilePathCase{"nonAscii", "/tmp/caf\xC3\xA9", "file:///tmp/caf%C3%A9"},
                    FilePathCase{"delimiters", "/tmp/a;b\"<>\\", "file:///tmp/a%3Bb%22%3C%3E%5C"},
                    FilePathCase{"keptAsTheyAre", "/tmp/!$&'()*+,=:@-._~",
                                 "file:///tmp/!$&'()*+,=:@-._~"},
                    FilePathCase{"missingFile", "/no/such/file", "file:///no/such/file"}),
    platform::testcases::namedBy(&FilePathCase::name));

class FileUrlInFolder : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/url-tests-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::filesystem::create_directory(folder_ / "sub dir");
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_, previous_;
};

TEST_F(FileUrlInFolder, resolvesARelativePathAgainstTheWorkingDirectory) {
  const auto url = Url::fileURLWithPath("notes/a.txt");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->path(), (folder_ / "notes/a.txt").string());
}

TEST_F(FileUrlInFolder, marksADirectoryWithATrailingSlashThatThePathDrops) {
  const auto url = Url::fileURLWithPath((folder_ / "sub dir").string());
  ASSERT_TRUE(url);
  EXPECT_EQ(url->absoluteString(), "file://" + folder_.string() + "/sub%20dir/");
  EXPECT_EQ(url->path(), (folder_ / "sub dir").string());
  EXPECT_EQ(Url::fileURLWithPath("/")->path(), "/");
}

TEST(Url, makesNoFileUrlFromAnEmptyPathOrOneWithANulByte) {
  EXPECT_FALSE(Url::fileURLWithPath(""));
  EXPECT_FALSE(Url::fileURLWithPath(std::string("/tmp/a\0b", 8)));
}

struct StringCase {
  const char* name;
  const char* string;
  bool parses;
  std::optional<std::string> path;  // when it parses
};

void PrintTo(const StringCase& c, std::ostream* os) {
  *os << '"' << c.string << '"';
}

class UrlFromString : public testing::TestWithParam<StringCase> {};

TEST_P(UrlFromString, parsesWellFormedReferencesAndDecodesTheirPath) {
  const StringCase& c = GetParam();
  const auto url = Url::withString(c.string);
  ASSERT_EQ(url.has_value(), c.parses);
  if (!url) return;
  EXPECT_EQ(url->absoluteString(), c.string);
  EXPECT_EQ(url->path(), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Url, UrlFromString,
    testing::Values(
        StringCase{"fileWithEscapes", "file:///tmp/a%20b%23c", true, "/tmp/a b#c"},
        StringCase{"localhostWithQueryAndFragment", "file://localhost/tmp/x?q#f", true, "/tmp/x"},
        StringCase{"hostOnly", "https://example.com", true, ""},
        StringCase{"ipv6Host", "http://[::1]:80/x/", true, "/x"},
        StringCase{"relative", "notes/a%C3%A9", true, "notes/a\xC3\xA9"},
        StringCase{"opaque", "mailto:someone@example.com", true, std::nullopt},
        StringCase{"escapedInvalidUtf8", "file:///tmp/%FF", true, std::nullopt},
        StringCase{"escapedNul", "file:///tmp/a%00b", true, std::string("/tmp/a\0b", 8)},
        StringCase{"empty", "", false, {}}, StringCase{"spaces", "not a url", false, {}},
        StringCase{"rawNonAscii", "file:///tmp/caf\xC3\xA9", false, {}},
        StringCase{"shortEscape", "file:///tmp/%2", false, {}},
        StringCase{"nonHexEscape", "file:///tmp/%zz", false, {}},
        StringCase{"twoFragments", "file:///a#b#c", false, {}},
        StringCase{"schemeStartingWithADigit", "1x:y", false, {}},
        StringCase{"bracketsInThePath", "file:///a[b]", false, {}}),
    platform::testcases::namedBy(&StringCase::name));

TEST(Url, knowsAFileUrlByItsSchemeInAnyCase) {
  EXPECT_TRUE(Url::withString("FILE:///x")->isFileURL());
  EXPECT_FALSE(Url::withString("https://example.com/x")->isFileURL());
  EXPECT_FALSE(Url::withString("/x")->isFileURL());
}

TEST(Url, pathExtensionIsTheLastComponentsTextAfterItsLastDot) {
  struct Case {
    const char* url;
    const char* extension;
  };
  for (const auto& c :
       {Case{"file:///tmp/My%20Photos/ete%20%231.png", "png"},
        Case{"https://example.com/a.b/cat.tar.gz?x=1", "gz"}, Case{"file:///tmp/folder.d/", "d"},
        Case{"file:///tmp/README", ""}, Case{"mailto:someone@example.com", ""}})
    EXPECT_EQ(Url::withString(c.url)->pathExtension(), c.extension) << c.url;
}

struct PartsCase {
  const char* url;
  std::optional<std::string> scheme;
  std::optional<std::string> host;
  std::string lastPathComponent;
};

TEST(Url, readsItsSchemeHostAndLastPathComponent) {
  for (const auto& c : {
           PartsCase{"https://www.example.com/docs/page.html?q=1", "https", "www.example.com",
                     "page.html"},
           PartsCase{"HTTP://user:secret@Example.org:8080/", "HTTP", "Example.org", "/"},
           PartsCase{"http://[::1]:80/x/", "http", "::1", "x"},
           PartsCase{"smb://server/share/My%20File.txt", "smb", "server", "My File.txt"},
           PartsCase{"https://caf%C3%A9.example/", "https", "caf\xC3\xA9.example", "/"},
           PartsCase{"file:///tmp/Read%20Me/", "file", std::nullopt, "Read Me"},
           PartsCase{"file:///", "file", std::nullopt, "/"},
           PartsCase{"about:blank", "about", std::nullopt, ""},
           PartsCase{"mailto:someone@example.com", "mailto", std::nullopt, ""},
           PartsCase{"notes/a.txt", std::nullopt, std::nullopt, "a.txt"},
       }) {
    const auto url = Url::withString(c.url);
    ASSERT_TRUE(url) << c.url;
    EXPECT_EQ(url->scheme(), c.scheme) << c.url;
    EXPECT_EQ(url->host(), c.host) << c.url;
    EXPECT_EQ(url->lastPathComponent(), c.lastPathComponent) << c.url;
  }
}

TEST(Url, givesTheFileSystemTheRealBytesOfAPathAndShowsTheNameAsText) {
  struct Case {
    const char* url;
    std::optional<std::string> fileSystemPath;
    std::string lastPathComponent;
    std::string pathExtension;
  };
  for (const auto& c : {
           // A Latin-1 name, valid on Linux: the file by its bytes, its name with U+FFFD.
           Case{"file:///tmp/caf%E9.jpg", "/tmp/caf\xE9.jpg", "caf\xEF\xBF\xBD.jpg", "jpg"},
           Case{"file:///tmp/%FF%FE/", "/tmp/\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD", ""},
           Case{"file:///tmp/Read%20Me/", "/tmp/Read Me", "Read Me", ""},
           Case{"file:///tmp/a%00b.png", std::nullopt, std::string("a\0b.png", 7), "png"},
           Case{"mailto:someone@example.com", std::nullopt, "", ""},
       }) {
    const auto url = Url::withString(c.url);
    ASSERT_TRUE(url) << c.url;
    const auto path = url->fileSystemPath();
    EXPECT_EQ(path ? std::optional(path->string()) : std::nullopt, c.fileSystemPath) << c.url;
    EXPECT_EQ(url->lastPathComponent(), c.lastPathComponent) << c.url;
    EXPECT_EQ(url->pathExtension(), c.pathExtension) << c.url;
  }
}

TEST(Url, isMadeFromTheBytesOfItsDataRepresentationByTheSameRules) {
  const auto bytes = [](std::string_view s) {
    return std::vector<std::uint8_t>(s.begin(), s.end());
  };
  EXPECT_EQ(Url::withDataRepresentation(bytes("file:///tmp/a%20b.png")),
            Url::withString("file:///tmp/a%20b.png"));
  EXPECT_EQ(Url::withDataRepresentation(bytes("https://example.com/"))->host(), "example.com");
  EXPECT_FALSE(Url::withDataRepresentation(bytes("")));
  EXPECT_FALSE(Url::withDataRepresentation(bytes("two words")));
  EXPECT_FALSE(Url::withDataRepresentation(bytes("file:///tmp/\xFF")));
}

}  // namespace
}  // namespace platform
