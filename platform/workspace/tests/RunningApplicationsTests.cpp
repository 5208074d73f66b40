/*
 * Exercises the application lists through their public functions, inside a temporary desktop that
 * each test gets anew. Well-formed lists are stored with the setters; broken ones are written as
 * raw text, or replaced by a folder or a hostile file. The lookups must then skip what they cannot
 * use and carry on, without throwing or waiting.
 */
#include "workspace/RunningApplications.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "desktop/testing/HostileStateFile.h"
#include "desktop/testing/TemporaryDesktop.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class WorkspaceState : public ::testing::Test {
 protected:
  fixtures::TemporaryDesktop desktop_;

  // Stores text that the setters would never produce, replacing any earlier content. The stream is
  // a temporary, so the file is flushed and closed when the statement ends, before a lookup reads
  // it.
  void writeRaw(const char* name, const std::string& text) {
    fs::create_directories(desktop_.dir() / "workspace");
    std::ofstream(desktop_.dir() / "workspace" / name) << text;
  }
};

TEST_F(WorkspaceState, findsTheInstalledLocationOfAnIdentifierFirstEntryFirst) {
  // The player is listed twice, so the lookup has to choose: the first entry wins and the old copy
  // is not returned.
  setInstalledApplications({{"com.example.player", "/Applications/Player.app"},
                            {"com.example.radio", "/Applications/Radio.app"},
                            {"com.example.player", "/Applications/Old Player.app"}});
  EXPECT_EQ(applicationLocation("com.example.player"), fs::path("/Applications/Player.app"));
  EXPECT_EQ(applicationLocation("com.example.radio"), fs::path("/Applications/Radio.app"));
  EXPECT_EQ(applicationLocation("com.example.none"), std::nullopt);
  // An empty identifier is no wildcard; it would match only an entry whose own identifier is
  // empty.
  EXPECT_EQ(applicationLocation(""), std::nullopt);
}

TEST_F(WorkspaceState, listsEveryRunningInstanceOfAnIdentifierInOrder) {
  setRunningApplications({{"com.example.player", 10, fs::path("/Applications/Player.app")},
                          {"com.example.radio", 11, std::nullopt},
                          {"com.example.player", 12, std::nullopt}});
  const auto players = runningApplications("com.example.player");
  // Stops the test on a wrong count, since the lines below index both elements. Process 11 belongs
  // to the radio and must not appear between 10 and 12.
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].processIdentifier, 10);
  EXPECT_EQ(players[0].bundlePath, fs::path("/Applications/Player.app"));
  EXPECT_EQ(players[1].processIdentifier, 12);
  EXPECT_EQ(players[1].bundlePath, std::nullopt);
  EXPECT_TRUE(runningApplications("com.example.none").empty());
}

TEST_F(WorkspaceState, missingOrBrokenListsHoldNothingAndBadEntriesAreSkipped) {
  // Nothing has been stored yet, so both files are missing.
  EXPECT_EQ(applicationLocation("com.example.player"), std::nullopt);
  EXPECT_TRUE(runningApplications("com.example.player").empty());

  // The first text does not parse. The second does and even holds the identifier sought, but its
  // top level is an object rather than an array, so it lists nothing.
  writeRaw("applications.json", "{not json");
  writeRaw("running-applications.json", R"({"bundleIdentifier": "com.example.player"})");
  EXPECT_EQ(applicationLocation("com.example.player"), std::nullopt);
  EXPECT_TRUE(runningApplications("com.example.player").empty());

  // The 7 is no object and the next entry has a number for its path, so the search must go on to
  // the third.
  writeRaw("applications.json", R"([7, {"bundleIdentifier": "com.example.player", "path": 3},
      {"bundleIdentifier": "com.example.player", "path": "/Applications/Player.app"}])");
  // Only the last entry has a string identifier. It is listed in spite of its two bad fields,
  // which fall back to 0 and to no path.
  writeRaw("running-applications.json", R"([null, {"bundleIdentifier": 5},
      {"bundleIdentifier": "com.example.player", "processIdentifier": "x", "bundlePath": 1}])");
  EXPECT_EQ(applicationLocation("com.example.player"), fs::path("/Applications/Player.app"));
  const auto players = runningApplications("com.example.player");
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].processIdentifier, 0);
  EXPECT_EQ(players[0].bundlePath, std::nullopt);
}

TEST_F(WorkspaceState, identifiersAreKeysNeverPaths) {
  setInstalledApplications({{"com.example.player", "/Applications/Player.app"}});
  // Files that a lookup joining the identifier to a folder would reach.
  writeRaw("com.example.player", "");
  // Joined to the workspace folder, the first two would reach the stored list and
  // "./com.example.player" the raw file, while an absolute path would replace the folder
  // altogether. The last one differs from a listed identifier by a newline alone, which catches a
  // comparison that trims.
  for (const char* id : {"../workspace/applications.json", "applications.json", "/etc/passwd",
                         "./com.example.player", "com.example.player/", "com.example.player\n"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(applicationLocation(id), std::nullopt);
    EXPECT_TRUE(runningApplications(id).empty());
  }
}

TEST_F(WorkspaceState, aListThatCannotBeStoredIsLeftAsItWasWithoutThrowing) {
  setInstalledApplications({{"com.example.player", "/Applications/Player.app"}});
  // A folder in place of the list: nothing can be renamed over it.
  fs::remove(desktop_.dir() / "workspace" / "applications.json");
  // The inner folder keeps this one from being empty, so a plain remove cannot clear it out of the
  // way either.
  fs::create_directories(desktop_.dir() / "workspace" / "applications.json" / "inside");
  EXPECT_NO_THROW(setInstalledApplications({{"com.example.radio", "/Applications/Radio.app"}}));
  EXPECT_EQ(applicationLocation("com.example.radio"), std::nullopt);
  // Collects whatever else lies in the folder, such as a temporary file that a failed replacement
  // did not clean up.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(desktop_.dir() / "workspace"))
    if (entry.path().filename() != "applications.json") left.push_back(entry.path());
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(left.empty()) << "a temporary file was left: " << left.front();
}

class WorkspaceOverHostileFile : public ::testing::TestWithParam<fixtures::HostileStateFile> {
 protected:
  fixtures::TemporaryDesktop desktop_;
};

// The hostile file takes the place of the installed list, so its folder has to exist first. The
// lookup runs inside finishesOnItsOwn so that waiting counts as a failure, apart from a wrong
// answer.
TEST_P(WorkspaceOverHostileFile, listsNothingAtOnce) {
  fs::create_directories(desktop_.dir() / "workspace");
  const auto path = desktop_.dir() / "workspace" / "applications.json";
  fixtures::putHostileStateFile(path, GetParam());
  EXPECT_TRUE(fixtures::finishesOnItsOwn(path, [] {
    EXPECT_EQ(applicationLocation("com.example.player"), std::nullopt);
  })) << "the lookup waited for a writer";
}

// The cases come from the shared array, so a kind added there is tested here without a change.
INSTANTIATE_TEST_SUITE_P(Kinds, WorkspaceOverHostileFile,
                         ::testing::ValuesIn(fixtures::kHostileStateFiles),
                         fixtures::HostileStateFileTestName());

}  // namespace
}  // namespace platform
