/*
 * Follows lines from the input file all the way to the window or to a global monitor, and checks
 * their order, the coordinates they arrive with and how changes to the file itself are handled.
 * The window's view and the monitor write to one shared log, so a single comparison shows both
 * where an event went and when. A test starts `OutsideInput`, appends lines from this process or a
 * shell, and turns the main loop until the log holds enough entries. That wait is for at least so
 * many, so comparing the log afterwards is what catches a surplus entry.
 */
#include "appkit/OutsideInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appkit/Application.h"
#include "appkit/EventInjection.h"
#include "appkit/EventMonitor.h"
#include "appkit/Pointer.h"
#include "appkit/Window.h"
#include "appkit/tests/RecordingView.h"
#include "desktop/testing/HostileStateFile.h"
#include "desktop/testing/TemporaryDesktop.h"
#include "io/testing/StderrCapture.h"
#include "pasteboard/Pasteboard.h"
#include "runloop/RunLoop.h"
#include "ui/ItemProvider.h"

namespace platform {
namespace {

// The default screen is 982 points high, so the window server's y is 982 minus the
// framework's. The window covers x 100..300 and, in the window server's space, y 782..882.
class OutsideInputTest : public testing::Test {
 protected:
  OutsideInputTest() {
    // Puts the pointer at a known place, so that a position set by an earlier test does not carry
    // over.
    setMouseLocation({});
    window.setFrame(Rect(100, 100, 200, 100), false);
    window.acceptsMouseMovedEvents = true;
    auto view = std::make_unique<RecordingView>(log);
    // These three types cover the kinds a line can carry: file, url and text. A view is offered a
    // drag only if it registered one of the drag's types.
    view->registerForDraggedTypes({std::string(ui::types::fileURL), std::string(ui::types::url),
                                   std::string(ui::types::utf8PlainText)});
    // Taken before the move below, which hands the view over to the window.
    recording = view.get();
    window.setContentView(std::move(view));
    window.orderFrontRegardless();
    // The mask has every bit set, so no event type is filtered out. The y is flipped back to that
    // of the input line: "move 500 832" arrives at screen y 150 and is logged as 500,832.
    monitor = addGlobalMonitorForEvents(~EventMask{0}, [this](const Event& e) {
      log.push_back("elsewhere " + std::to_string(static_cast<int>(e.type)) + " " +
                    std::to_string(int(e.locationInScreen.x)) + "," +
                    std::to_string(int(982 - e.locationInScreen.y)));
    });
  }
  ~OutsideInputTest() override {
    // Monitors are registered globally and this one captures the fixture, so it must be gone
    // before the log is.
    resetEventMonitors();
    Application::shared().reset();
  }

  // Runs `shellScript`, which appends, in a second process.
  static void appendFromAnotherProcess(const std::string& shellScript) {
    // The script is wrapped in single quotes, so it must hold none itself; `$` and backslashes in
    // it reach the inner shell untouched.
    const std::string command = "/bin/sh -c '" + shellScript + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  static void append(const std::string& text) {
    // The temporary stream is closed at the end of the statement, so two calls are two separate
    // writes to the file.
    std::ofstream(OutsideInput::inputFile(), std::ios::app) << text << std::flush;
  }
  void waitFor(std::size_t entries) {
    // A timeout ends only this helper; the test goes on and compares a log that is too short.
    ASSERT_TRUE(main.loop().runUntil([&] { return log.size() >= entries; }))
        << "only " << log.size() << " of " << entries << " arrived";
  }

  VirtualMainLoop main;
  fixtures::TemporaryDesktop desktop;
  // Declared before the window, and so destroyed after it: the window's view was handed this log.
  std::vector<std::string> log;
  Window window;
  RecordingView* recording = nullptr;
  std::optional<EventMonitor> monitor;
};

TEST_F(OutsideInputTest, eventsFromAnotherProcessReachTheWindowUnderThePointerOrOthersInOrder) {
  OutsideInput input;
  const auto file = OutsideInput::inputFile().string();
  appendFromAnotherProcess(
      "printf \"move 150 832\\nmove 500 832\\nclick 110 880\\n"
      "scroll 150 832 -3\\n\" >> " +
      file);
  waitFor(6);
  // The window's origin is at 100,100 on the screen. "move 150 832" has screen y 982 - 832 = 150,
  // which is 50,50 in the window; "click 110 880" has screen y 102, which is 10,2. Leaving the
  // window is logged before the move elsewhere.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "moved 50,50",
                     "exited",
                     "elsewhere 5 500,832",
                     "down 10,2",
                     "up 10,2",
                     "scroll 50,50",
                 }));
  EXPECT_TRUE(window.isKeyWindow()) << "the click made it key";
  EXPECT_EQ(window.firstResponder(), window.contentView());
  // These lines have no position, so they depend on the key window and first responder that the
  // click has just set up. They add three entries to the six: one for return and one for each
  // letter.
  append("key return\ntext hi\n");
  waitFor(9);
  EXPECT_EQ(std::vector<std::string>(log.begin() + 6, log.end()),
            (std::vector<std::string>{"key ", "key h", "key i"}));
}

TEST_F(OutsideInputTest, nothingIsLostOrReorderedWhenManyWritersAppendAtOnce) {
  OutsideInput input;
  const auto file = OutsideInput::inputFile().string();
  // Must match the counts written out in the script below; together they make 1200 lines.
  constexpr int kWriters = 4, kLines = 300;
  // Writer w moves the pointer along x = 1000 + w, outside the window, one line per write.
  appendFromAnotherProcess(
      "for w in 0 1 2 3; do (i=0; while [ $i -lt 300 ]; do echo \"move "
      "$((1000 + w)) $i\"; i=$((i + 1)); done >> " +
      file + ") & done; wait");
  waitFor(kWriters * kLines);
  std::map<std::string, std::vector<int>> byWriter;
  // Lines of different writers may interleave in whatever way, so order is checked within each
  // writer. "elsewhere 5 1002,17" is filed under "elsewhere 5 1002" with 17.
  for (const auto& entry : log) {
    const auto comma = entry.find(',');
    const auto x = entry.substr(0, comma);
    byWriter[x].push_back(std::stoi(entry.substr(comma + 1)));
  }
  ASSERT_EQ(byWriter.size(), std::size_t{kWriters});
  for (const auto& [writer, ys] : byWriter) {
    ASSERT_EQ(ys.size(), std::size_t{kLines}) << writer;
    // Each writer's y counts up from 0, so a lost, repeated or swapped line shows as a wrong value
    // at its index.
    for (int i = 0; i < kLines; ++i) ASSERT_EQ(ys[i], i) << writer;
  }
}

TEST_F(OutsideInputTest, malformedLinesAreLoggedAndSkippedAndTheRestArrives) {
  OutsideInput input;
  testing::internal::CaptureStderr();
  // The bad lines stand between two good ones, so the arrival of the second good one shows that
  // reading went on past them.
  append("move 1000 10\nbogus line\nmove 1000 nan\nmove 1000 11\n");
  waitFor(2);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, (std::vector<std::string>{"elsewhere 5 1000,10", "elsewhere 5 1000,11"}));
  EXPECT_NE(errors.find("[platform] input-events: skipped \"bogus line\": unknown event "
                        "\"bogus\""),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("skipped \"move 1000 nan\": \"nan\" is no finite number"),
            std::string::npos)
      << errors;
}

TEST_F(OutsideInputTest, readsOnlyWhatIsAppendedAfterItStartsAndWholeLinesOnly) {
  // Already in the file when reading starts, so it must not appear in the log.
  append("move 1000 1\n");
  OutsideInput input;
  // Half a line, completed by the next append to "move 1000 2". Parsed too early it would be an
  // error, and the rest would be an unknown event.
  append("move 10");
  append("00 2\nmove 1000 3\n");
  waitFor(2);
  EXPECT_EQ(log, (std::vector<std::string>{"elsewhere 5 1000,2", "elsewhere 5 1000,3"}));
}

TEST_F(OutsideInputTest, aTruncatedOrReplacedFileIsReadFromItsStart) {
  OutsideInput input;
  append("move 1000 1\nmove 1000 2\nmove 1000 3\n");
  waitFor(3);
  // The file shrinks from 36 bytes to 12, so the place read up to lies beyond its new end.
  std::ofstream(OutsideInput::inputFile(), std::ios::trunc) << "move 1000 4\n" << std::flush;
  waitFor(4);
  const auto replacement = desktop.dir() / "replacement";
  // At 24 bytes the replacement is longer than the 12 already read, so size alone does not give it
  // away: reading on from byte 12 would deliver only the line with y 6.
  std::ofstream(replacement) << "move 1000 5\nmove 1000 6\n";
  std::filesystem::rename(replacement, OutsideInput::inputFile());
  waitFor(6);
  EXPECT_EQ(
      std::vector<std::string>(log.begin() + 3, log.end()),
      (std::vector<std::string>{"elsewhere 5 1000,4", "elsewhere 5 1000,5", "elsewhere 5 1000,6"}));
}

class OutsideInputOverHostileFile : public OutsideInputTest,
                                    public testing::WithParamInterface<fixtures::HostileStateFile> {
};

TEST_P(OutsideInputOverHostileFile, startsAtOnceIgnoresItAndReadsTheRegularFileThatReplacesIt) {
  const auto path = OutsideInput::inputFile();
  fixtures::putHostileStateFile(path, GetParam());
  // Optional so that it can be built inside the timed call below and still live on for the rest of
  // the test.
  std::optional<OutsideInput> input;
  ASSERT_TRUE(fixtures::finishesOnItsOwn(path, [&] { input.emplace(); }))
      << "starting waited for a writer";
  // Wake the reader while the hostile file is in place: it must neither block nor read on.
  std::ofstream(desktop.dir() / "elsewhere") << "x";
  const auto replacement = desktop.dir() / "replacement";
  std::ofstream(replacement) << "move 1000 1\n";
  // Copes with a directory in the file's place as well as with a plain entry.
  std::filesystem::remove_all(path);
  std::filesystem::rename(replacement, path);
  append("move 1000 2\n");
  waitFor(2);
  EXPECT_EQ(log, (std::vector<std::string>{"elsewhere 5 1000,1", "elsewhere 5 1000,2"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutsideInputOverHostileFile,
                         testing::ValuesIn(fixtures::kHostileStateFiles),
                         fixtures::HostileStateFileTestName());

// A rewrite of the file, however it is made, is read from its start, each time it is made.
struct Rewrite {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  const char* shellScript;             // $F is the input file
  std::vector<std::string> delivered;  // by each rewrite
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the
// parameter's raw bytes.
void PrintTo(const Rewrite& rewrite, std::ostream* out) {
  *out << rewrite.name;
}

class OutsideInputRewriteTest : public OutsideInputTest,
                                public testing::WithParamInterface<Rewrite> {};

TEST_P(OutsideInputRewriteTest, isReadFromItsStartEveryTime) {
  OutsideInput input;
  append("move 1000 1\n");
  waitFor(1);
  const auto file = OutsideInput::inputFile().string();
  std::vector<std::string> expected{"elsewhere 5 1000,1"};
  // Repeating the rewrite matters: from the second round on, the file already holds the very text
  // being written, so neither its size nor its contents differ afterwards.
  for (int time = 0; time < 3; ++time) {
    // `$F` is expanded by the inner shell, after the assignment put in front of the script.
    appendFromAnotherProcess(std::string("F=") + file + "; " + GetParam().shellScript);
    expected.insert(expected.end(), GetParam().delivered.begin(), GetParam().delivered.end());
    waitFor(expected.size());
  }
  // Lets a surplus delivery that is already queued reach the log before the exact comparison.
  main.loop().runUntilIdle();
  EXPECT_EQ(log, expected);
}

INSTANTIATE_TEST_SUITE_P(
    , OutsideInputRewriteTest,
    testing::Values(
        Rewrite{"inPlaceWithTheSameText", "echo \"move 1000 1\" > $F", {"elsewhere 5 1000,1"}},
        Rewrite{"inPlaceWithOtherTextOfTheSameSize",
                "echo \"move 1000 2\" > $F",
                {"elsewhere 5 1000,2"}},
        Rewrite{"inPlaceLonger",
                "printf \"move 1000 22\\nmove 1000 3\\n\" > $F",
                {"elsewhere 5 1000,22", "elsewhere 5 1000,3"}},
        Rewrite{"inPlaceShorter", "echo \"move 9 4\" > $F", {"elsewhere 5 9,4"}},
        Rewrite{"removedAndMadeAgain", "rm $F; echo \"move 1000 5\" > $F", {"elsewhere 5 1000,5"}},
        Rewrite{"replacedByARename",
                "echo \"move 1000 6\" > $F.new; mv $F.new $F",
                {"elsewhere 5 1000,6"}}),
    [](const testing::TestParamInfo<Rewrite>& rewrite) { return std::string(rewrite.param.name); });

TEST_F(OutsideInputTest, aRemovedFolderIsSaidSoAndInputResumesOnceItIsMadeAgain) {
  OutsideInput input;
  append("move 1000 1\n");
  waitFor(1);
  const fixtures::StderrCapture errors;
  // Takes the input file away together with its folder, so the append below creates a new file
  // that has to be read from its start.
  std::filesystem::remove_all(desktop.dir());
  std::filesystem::create_directory(desktop.dir());
  append("move 1000 2\n");
  waitFor(2);
  EXPECT_EQ(log.back(), "elsewhere 5 1000,2");
  // Said on the reader's thread, which may deliver the input before it says so.
  EXPECT_TRUE(errors.waitFor({"[platform] input-events: the desktop-state folder is gone",
                              "[platform] input-events: the desktop-state folder is back"}))
      << errors.text();
}

// Another application's drag, carried from outside the window onto it and dropped there.
struct Carried {
  const char* name;
  const char* line;
  std::string_view type;  // what the drop's provider and the drag pasteboard hold
  // A carried file arrives as a file URL, not as the path in the line: the space in "a b.png"
  // becomes %20.
  const char* bytes;
};

void PrintTo(const Carried& carried, std::ostream* out) {
  *out << carried.name;
}

class OutsideInputCarryTest : public OutsideInputTest,
                              public testing::WithParamInterface<Carried> {};

TEST_P(OutsideInputCarryTest, reachesTheWindowUnderThePointerThroughTheDragRouting) {
  OutsideInput input;
  append("move 500 832\n" + std::string(GetParam().line) + "\ndrag 150 832\ndrop 160 840\n");
  // One entry for the move, one for the carry, two for the drag and four for the drop, which first
  // drags to its own point and then releases the button there. That point, 160 840, has screen y
  // 142 and so is 60,42 in the window.
  waitFor(8);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "elsewhere 5 500,832",
                     "elsewhere 1 500,832",  // the button goes down in the other application
                     "elsewhere 6 150,832",  // which holds it while the drag crosses the window
                     "drag over 50,50",
                     "elsewhere 6 160,840",
                     "drag over 60,42",
                     "drop 60,42",
                     "elsewhere 2 160,840",
                 }));
  EXPECT_EQ(Pasteboard::drag().stringForType(GetParam().type), GetParam().bytes);
  ASSERT_EQ(recording->dropped.size(), 1u);
  std::optional<ui::ProvidedItem> loaded;
  recording->dropped.front().loadItem(GetParam().type, [&](auto item) { loaded = item; });
  // Runs the outstanding item loads, so that the callback has filled `loaded` before it is
  // checked.
  ui::drainItemLoads();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(std::string(loaded->bytes.begin(), loaded->bytes.end()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    , OutsideInputCarryTest,
    testing::Values(
        Carried{"file", "carry file /tmp/a b.png", ui::types::fileURL, "file:///tmp/a%20b.png"},
        Carried{"link", "carry url https://example.com/x", ui::types::url, "https://example.com/x"},
        Carried{"text", "carry text two words", ui::types::utf8PlainText, "two words"}),
    [](const testing::TestParamInfo<Carried>& carried) { return std::string(carried.param.name); });

TEST_F(OutsideInputTest, aDropWithNothingCarriedIsSkippedAndTheLinesAfterItArrive) {
  OutsideInput input;
  testing::internal::CaptureStderr();
  // The drop line is well formed and parses; it is refused because no carry came before it. The
  // log must then hold the move alone, with no drag, drop or button release.
  append("drop 150 832\nmove 150 832\n");
  waitFor(1);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log, std::vector<std::string>{"moved 50,50"});
  EXPECT_NE(errors.find("skipped \"drop 150 832\": nothing is carried"), std::string::npos)
      << errors;
}

}  // namespace
}  // namespace platform
