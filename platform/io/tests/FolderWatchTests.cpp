/*
 * Runs FolderWatch against a real temporary directory. The test thread changes the file system
 * while the watch's reader thread hands batches of changes to a Recorder, which keeps them as text
 * lines. `until` blocks the test until an expected line arrives, and so also holds back the next
 * step until the last one has been reported. Each watch is a local of its test, so it is destroyed
 * before the fixture's recorder and directory.
 */
#include "io/FolderWatch.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Kind = FolderChange::Kind;

std::string describe(const FolderChange& change) {
  switch (change.kind) {
    case Kind::modified:
      return "modified " + change.name;
    case Kind::written:
      return "written " + change.name;
    case Kind::created:
      return "created " + change.name;
    case Kind::movedIn:
      return "moved in " + change.name;
    case Kind::deleted:
      return "deleted " + change.name;
    case Kind::movedOut:
      return "moved out " + change.name;
    case Kind::folderGone:
      return "gone";
    case Kind::folderBack:
      return "back";
    case Kind::overflow:
      return "overflow";
  }
  return "?";
}

// What the watch reports, from its reader thread, as readable lines.
class Recorder {
 public:
  // The closure holds a bare pointer to this recorder, which therefore has to outlive the watch.
  FolderWatch::ChangeHandler handler() {
    return [this](const std::vector<FolderChange>& changes) {
      std::lock_guard lock(mutex_);
      for (const auto& change : changes) seen_.push_back(describe(change));
      arrived_.notify_all();
    };
  }
  // Waits (at most five seconds, so a lost notification fails rather than hangs) until
  // `line` has been reported, and returns what came up to and including it.
  std::vector<std::string> until(const std::string& line) {
    std::unique_lock lock(mutex_);
    const bool found = arrived_.wait_for(lock, std::chrono::seconds(5), [&] {
      // Begins at `taken_`, so a line returned by an earlier call cannot satisfy this one.
      for (std::size_t i = taken_; i < seen_.size(); ++i)
        if (seen_[i] == line) return true;
      return false;
    });
    std::vector<std::string> taken;
    // With "created a", "modified a", "written a" and "moved out a" seen, until("written a")
    // returns the first three and leaves `taken_` at 3. After a timeout it takes everything left.
    while (taken_ < seen_.size()) {
      taken.push_back(seen_[taken_++]);
      if (taken.back() == line) break;
    }
    EXPECT_TRUE(found) << "never reported: " << line;
    return taken;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> seen_;
  // Index in `seen_` of the first line not yet returned.
  std::size_t taken_ = 0;
};

class FolderWatchTest : public testing::Test {
 protected:
  FolderWatchTest() {
    // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "folder-watch-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  ~FolderWatchTest() override { fs::remove_all(root); }

  static void writeFile(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, which brings the "written" report.
    std::ofstream(path, std::ios::trunc) << text;
  }

  fs::path root;
  Recorder recorder;
};

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(FolderWatchTest, reportsWritesAdditionsAndRemovalsOfEntries) {
  FolderWatch watch(root);
  watch.start(recorder.handler());
  ASSERT_TRUE(watch.isWatching());
  writeFile(root / "a", "x");
  // Closing comes last, so the creation and the modification are among the lines before it.
  const auto first = recorder.until("written a");
  EXPECT_TRUE(contains(first, "created a"));
  EXPECT_TRUE(contains(first, "modified a"));
  fs::rename(root / "a", root / "b");
  EXPECT_TRUE(contains(recorder.until("moved in b"), "moved out a"));
  fs::remove(root / "b");
  recorder.until("deleted b");
}

TEST_F(FolderWatchTest, aFolderRemovedAndMadeAgainIsWatchedAgain) {
  const auto folder = root / "desktop";
  fs::create_directory(folder);
  FolderWatch watch(folder);
  watch.start(recorder.handler());
  fs::remove_all(folder);
  // Waiting here keeps the removal and the new folder from running together.
  recorder.until("gone");
  fs::create_directory(folder);
  recorder.until("back");
  writeFile(folder / "input", "x");
  recorder.until("written input");
}

TEST_F(FolderWatchTest, aFolderMovedAwayIsGoneAndWatchedAgainWhenMovedBack) {
  const auto folder = root / "desktop";
  fs::create_directory(folder);
  FolderWatch watch(folder);
  watch.start(recorder.handler());
  fs::rename(folder, root / "elsewhere");
  recorder.until("gone");
  // A kernel watch follows the directory, not its name, so one left in place would report this
  // write.
  writeFile(root / "elsewhere" / "ignored", "x");  // no longer the watched folder
  fs::rename(root / "elsewhere", folder);
  EXPECT_FALSE(contains(recorder.until("back"), "written ignored"));
  writeFile(folder / "input", "x");
  recorder.until("written input");
}

TEST_F(FolderWatchTest, aFolderMissingSeveralLevelsDownIsWatchedOnceItIsMade) {
  // Only `root` exists at first, and three levels then appear in quick succession.
  const auto folder = root / "a" / "b" / "desktop";
  FolderWatch watch(folder);
  watch.start(recorder.handler());
  ASSERT_TRUE(watch.isWatching());
  fs::create_directories(folder);
  recorder.until("back");
  writeFile(folder / "input", "x");
  recorder.until("written input");
}

}  // namespace
}  // namespace platform
