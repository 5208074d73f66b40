/*
 * Checks which artwork URLs MprisArtwork turns into bytes, and when it goes back to the disk for a
 * URL it has already read. Each test works in a temporary directory of its own. The parameterized
 * test reads a cover, lets a CoverChange alter it, then reads again while a FileOpenWatch on the
 * directory tells whether a file was opened. The changes differ from the first cover in as little
 * as possible, so that each case tests one sign of a new file.
 */
#include "mediaremote/MprisArtwork.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "mediaremote/testing/FileOpenWatch.h"
#include "testing/CaseNames.h"

namespace platform::mediaremote {
namespace {

namespace fs = std::filesystem;
using testing::FileOpenWatch;

// Needs an absolute path. The result is percent-escaped: "cover art.png" ends in
// "cover%20art.png", so the test that uses it also covers unescaping.
std::string uri(const fs::path& path) {
  char* text = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string result = text;
  g_free(text);
  return result;
}

// Rewrites an existing file in place. The temporary stream closes at the end of the statement, so
// a setModified that follows has the last word on the time.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

ByteBuffer bytesOf(const std::string& text) {
  return ByteBuffer(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Sets the modification time of `path` to `seconds` since the epoch.
void setModified(const fs::path& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class MprisArtworkTest : public ::testing::Test {
 protected:
  MprisArtworkTest() {
    std::string pattern = (fs::temp_directory_path() / "artwork-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, hence the writable string.
    dir_ = ::mkdtemp(pattern.data());
  }
  ~MprisArtworkTest() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(MprisArtworkTest, readsOnlyRegularFilesUpToTheCapAndFetchesNothingElse) {
  const auto picture = dir_ / "cover art.png";
  writeFile(picture, "PNGBYTES");
  // The file has 8 bytes: a cap of 100 lets it through, and a cap of 7 gives nothing at all rather
  // than the first 7 bytes.
  EXPECT_EQ(MprisArtwork(100).bytes(uri(picture)), bytesOf("PNGBYTES"));
  EXPECT_EQ(MprisArtwork(7).bytes(uri(picture)), std::nullopt);
  // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
  const auto fifo = dir_ / "stream.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(MprisArtwork(100).bytes(uri(fifo)), std::nullopt);  // returns at once
  EXPECT_EQ(MprisArtwork(100).bytes(uri(dir_)), std::nullopt);
  EXPECT_EQ(MprisArtwork(100).bytes(uri(dir_ / "missing.png")), std::nullopt);
  EXPECT_EQ(MprisArtwork(100).bytes("https://example.com/cover.png"), std::nullopt);
  EXPECT_EQ(MprisArtwork(100).bytes("not a url"), std::nullopt);
  EXPECT_EQ(MprisArtwork(100).bytes(std::nullopt), std::nullopt);
}

// What happens to the cover file between two readings of the same player's artwork; the
// result is the file that the URL read next names.
struct CoverChange {
  const char* name;
  std::function<fs::path(const fs::path& cover)> change;
  bool readsAgain;
};

void PrintTo(const CoverChange& c, std::ostream* out) {
  *out << c.name << (c.readsAgain ? " (read again)" : " (not read again)");
}

class MprisArtworkChanges : public MprisArtworkTest,
                            public ::testing::WithParamInterface<CoverChange> {};

TEST_P(MprisArtworkChanges, readTheFileAgainOnlyWhenItIsAnotherOne) {
  const auto cover = dir_ / "cover.png";
  writeFile(cover, "first cover");
  setModified(cover, 1'700'000'000);
  MprisArtwork artwork(100);
  const auto first = artwork.bytes(uri(cover));
  ASSERT_EQ(first, bytesOf("first cover"));

  // The change comes before the watch starts, so the test's own writes are not taken for a read by
  // MprisArtwork.
  const fs::path next = GetParam().change(cover);
  FileOpenWatch reads(dir_);
  const auto second = artwork.bytes(uri(next));
  EXPECT_EQ(reads.sawOpen(), GetParam().readsAgain);
  // Opened only after sawOpen has been asked, for the same reason: this read would count too.
  std::ifstream in(next, std::ios::binary);
  const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(second, bytesOf(onDisk));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MprisArtworkChanges,
    ::testing::Values(CoverChange{"unchanged", [](const fs::path& cover) { return cover; }, false},
                      CoverChange{"otherSize",
                                  [](const fs::path& cover) {
                                    // 21 bytes instead of 11 with the time set back to the first
                                    // one, so only the size tells the two apart.
                                    writeFile(cover, "a longer second cover");
                                    setModified(cover, 1'700'000'000);
                                    return cover;
                                  },
                                  true},
                      CoverChange{"sameSizeModifiedLater",
                                  [](const fs::path& cover) {
                                    // "other cover" has 11 bytes like "first cover"; only the time
                                    // differs, by 60 seconds.
                                    writeFile(cover, "other cover");
                                    setModified(cover, 1'700'000'060);
                                    return cover;
                                  },
                                  true},
                      CoverChange{"replacedKeepingSizeAndTime",
                                  [](const fs::path& cover) {
                                    // Size and modification time both match the first cover. The
                                    // rename puts another file, with its own inode, under the old
                                    // name, so a check of size and time alone would return the old
                                    // bytes.
                                    const auto replacement = cover.parent_path() / "replacement";
                                    writeFile(replacement, "other cover");
                                    setModified(replacement, 1'700'000'000);
                                    fs::rename(replacement, cover);
                                    return cover;
                                  },
                                  true},
                      CoverChange{"anotherUrl",
                                  [](const fs::path& cover) {
                                    // Same bytes, size and time under another name: the returned
                                    // bytes cannot show whether the file was read, only the watch
                                    // can.
                                    const auto other = cover.parent_path() / "other.png";
                                    writeFile(other, "first cover");
                                    setModified(other, 1'700'000'000);
                                    return other;
                                  },
                                  true}),
    platform::testcases::namedBy(&CoverChange::name));

}  // namespace
}  // namespace platform::mediaremote
