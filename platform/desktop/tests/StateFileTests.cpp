/*
 * Checks that state files are read and replaced correctly when the path holds something
 * unexpected, and that ordinary files obey the size limit. The parameterised cases put each
 * hostile kind into a fresh folder, then run a direct read, the screens description and a
 * replacement against it. The plain cases cover the exact limit, a writer that gives up and a
 * missing parent folder.
 */
#include "desktop/StateFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "desktop/DescriptionFile.h"
#include "desktop/Screens.h"
#include "desktop/testing/HostileStateFile.h"
#include "desktop/testing/TemporaryDesktop.h"

namespace platform {
namespace {

using fixtures::HostileStateFile;
using fixtures::TemporaryDesktop;

// Opening a folder or device for reading can succeed, so those kinds are told apart by file type;
// the oversized one is regular and fails on its length alone.
StateFileFault expectedFault(HostileStateFile kind) {
  return kind == HostileStateFile::oversized ? StateFileFault::tooLarge
                                             : StateFileFault::notRegular;
}

class HostileStateFiles : public testing::TestWithParam<HostileStateFile> {
 protected:
  // Built anew for each case, so nothing put at a path carries over to the next one.
  TemporaryDesktop desktop;
};

TEST_P(HostileStateFiles, areRefusedWithoutBlockingOrReadingOn) {
  const auto path = desktop.dir() / "state.json";
  fixtures::putHostileStateFile(path, GetParam());
  StateFileContents contents;
  EXPECT_TRUE(fixtures::finishesOnItsOwn(path, [&] { contents = readStateFile(path); }))
      << "the read waited for a writer";
  EXPECT_EQ(contents.fault, expectedFault(GetParam()));
  EXPECT_TRUE(contents.bytes.empty());
}

TEST_P(HostileStateFiles, inPlaceOfTheScreensAreTheFileFault) {
  // The name must match the one currentScreenConfiguration reads, in the folder that `desktop` has
  // made current.
  const auto path = desktop.dir() / "screens.json";
  fixtures::putHostileStateFile(path, GetParam());
  // This text stays if nothing is thrown, so the comparison below fails then too.
  std::string fault = "(no fault)";
  EXPECT_TRUE(fixtures::finishesOnItsOwn(path, [&] {
    try {
      currentScreenConfiguration();
    } catch (const std::runtime_error& e) {
      fault = e.what();
    }
  })) << "the screens waited for a writer";
  // For the oversized kind the message ends in "is larger than 16777216 bytes", the default limit
  // of 16 * 1024 * 1024.
  EXPECT_EQ(fault, path.string() + ": " + describeStateFileFault(expectedFault(GetParam())));
}

TEST_P(HostileStateFiles, areReplacedWholeByAWriterUnlessAFolder) {
  const auto path = desktop.dir() / "state.json";
  fixtures::putHostileStateFile(path, GetParam());
  const bool replaced = replaceStateFile(path, "{}");
  // A rename can take the place of a pipe, a link or a file, but not put a regular file over a
  // folder.
  ASSERT_EQ(replaced, GetParam() != HostileStateFile::folder);
  if (!replaced) return;
  const auto contents = readStateFile(path);
  EXPECT_FALSE(contents.fault);
  EXPECT_EQ(contents.bytes, "{}");
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileStateFiles, testing::ValuesIn(fixtures::kHostileStateFiles),
                         fixtures::HostileStateFileTestName());

TEST(StateFile, readsARegularFileWholeUpToItsLimit) {
  TemporaryDesktop desktop;
  const auto path = desktop.dir() / "state.json";
  EXPECT_EQ(readStateFile(path).fault, StateFileFault::missing);
  const std::string text(100000, 'x');
  ASSERT_TRUE(replaceStateFile(path, text));
  // A limit equal to the length still succeeds; one byte less, 99999 for 100000 bytes, is refused
  // below.
  EXPECT_EQ(readStateFile(path, text.size()).bytes, text);
  const auto over = readStateFile(path, text.size() - 1);
  EXPECT_EQ(over.fault, StateFileFault::tooLarge);
  EXPECT_EQ(describeStateFileFault(StateFileFault::tooLarge, 99999), "is larger than 99999 bytes");
}

TEST(StateFile, aFailedReplacementLeavesTheFileAndNothingBeside) {
  TemporaryDesktop desktop;
  const auto path = desktop.dir() / "state.json";
  ASSERT_TRUE(replaceStateFile(path, "old"));
  std::filesystem::path used;
  EXPECT_FALSE(replaceStateFile(path, [&](const std::filesystem::path& temporary) {
    used = temporary;
    std::ofstream(temporary) << "half";
    // Reports failure after writing, so there is a half-filled temporary to clean up.
    return false;
  }));
  EXPECT_EQ(used.parent_path(), path.parent_path());
  EXPECT_EQ(readStateFile(path).bytes, "old");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(desktop.dir()))
    ++entries;
  // The one entry is state.json itself.
  EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

TEST(StateFile, aReplacementIntoAFolderThatIsGoneFails) {
  TemporaryDesktop desktop;
  // The temporary is made beside the target, so a missing parent already stops the replacement
  // there.
  EXPECT_FALSE(replaceStateFile(desktop.dir() / "gone" / "state.json", "x"));
}

}  // namespace
}  // namespace platform
