/*
 * Checks that opening a URL only records it, and that file icons come from the desktop theme and
 * are shared between files of one type. Requests go to a temporary desktop, so each test starts
 * with none. The icon tests rely on the icon themes installed on the machine and fail where none
 * draws the types they use.
 */
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "desktop/testing/HostileStateFile.h"
#include "desktop/testing/TemporaryDesktop.h"

namespace platform {
namespace {

class Workspace : public ::testing::Test {
 protected:
  fixtures::TemporaryDesktop desktop_;
};

TEST_F(Workspace, openingRecordsEachRequestAndLaunchesNothing) {
  EXPECT_TRUE(openRequests().empty());
  EXPECT_TRUE(openUrl(*Url::withString("https://example.com/a?b=c")));
  // The space in the path is stored as %20, and the requests come back in the order they were
  // made.
  EXPECT_TRUE(openUrl(*Url::fileURLWithPath("/tmp/Report 1.pdf")));
  EXPECT_EQ(openRequests(),
            (std::vector<std::string>{"https://example.com/a?b=c", "file:///tmp/Report%201.pdf"}));
  clearOpenRequests();
  EXPECT_TRUE(openRequests().empty());
}

class WorkspaceRequestsOverHostileFile
    : public ::testing::TestWithParam<fixtures::HostileStateFile> {
 protected:
  fixtures::TemporaryDesktop desktop_;
};

TEST_P(WorkspaceRequestsOverHostileFile, recordOnlyIntoARegularFileAndNeverWait) {
  std::filesystem::create_directories(desktop_.dir() / "workspace");
  const auto path = desktop_.dir() / "workspace" / "open-requests";
  fixtures::putHostileStateFile(path, GetParam());
  // Of these kinds only the oversized one is a regular file, so the request is appended to it and
  // openUrl reports success. Reading it still yields no requests, which is why the second check
  // below holds for every kind.
  const bool regular = GetParam() == fixtures::HostileStateFile::oversized;
  EXPECT_TRUE(fixtures::finishesOnItsOwn(path, [&] {
    EXPECT_EQ(openUrl(*Url::withString("https://example.com/")), regular);
    EXPECT_TRUE(openRequests().empty());
  })) << "recording or reading waited on the FIFO";
}

INSTANTIATE_TEST_SUITE_P(Kinds, WorkspaceRequestsOverHostileFile,
                         ::testing::ValuesIn(fixtures::kHostileStateFiles),
                         fixtures::HostileStateFileTestName());

TEST_F(Workspace, aFileGetsTheColouredIconOfItsTypeFromTheDesktopTheme) {
  const auto text = desktop_.dir() / "notes.txt";
  std::ofstream(text) << "hello\n";
  const auto icon = iconForFile(text);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->pixelWidth(), 64);
  EXPECT_EQ(icon->pixelHeight(), 64);
  // The file browser's icon is a light sheet of paper, not the dark one-colour symbol.
  int brightest = 0;
  // Steps over four bytes per pixel and takes red as the brightness. Only fully opaque pixels
  // count, so transparency cannot distort the value.
  for (std::size_t i = 0; i < icon->rgba().size(); i += 4)
    if (icon->rgba()[i + 3] == 255) brightest = std::max<int>(brightest, icon->rgba()[i]);
  EXPECT_GT(brightest, 200);
  EXPECT_NE(iconForFile(desktop_.dir()), nullptr);                  // a folder
  // This file is never created, so its type can come only from its name.
  EXPECT_NE(iconForFile(desktop_.dir() / "missing.png"), nullptr);  // named like an image
}

TEST_F(Workspace, filesOfOneTypeShareTheIconLookedUpForTheFirst) {
  // All three files have the same content, so only their names can tell the types apart.
  for (const char* name : {"a.txt", "b.txt", "c.pdf"}) std::ofstream(desktop_.dir() / name) << "x";
  const auto first = iconForFile(desktop_.dir() / "a.txt");
  ASSERT_NE(first, nullptr);
  // Images are kept by the icon's string form, not by path, so b.txt finds what a.txt stored.
  EXPECT_EQ(iconForFile(desktop_.dir() / "b.txt"), first) << "the same image, not looked up again";
  EXPECT_EQ(iconForFile(desktop_.dir() / "a.txt"), first);
  EXPECT_NE(iconForFile(desktop_.dir() / "c.pdf"), first) << "another type, its own icon";
}

}  // namespace
}  // namespace platform
