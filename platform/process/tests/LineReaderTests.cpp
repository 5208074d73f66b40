/*
 * Feeds bytes to a LineReader through a descriptor, mostly a pipe, and checks what its handlers
 * receive. The usual course is to create the main loop, hand the read end to the reader, write,
 * close the write end and run the loop until the end is reported. Without that close the reader
 * would see no end of input. The results go into a `Collected` in the test's own frame, declared
 * before the reader so that it outlives it.
 */
#include "process/LineReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runloop/RunLoop.h"

namespace platform {
namespace {

// write may take only part of the bytes, so the rest is offered again until none is left. A failed
// assertion returns from this helper only, not from the test that called it.
void writeAll(const FileDescriptor& fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto n = ::write(fd.get(), bytes.data(), bytes.size());
    ASSERT_GT(n, 0);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The end and the error are kept apart, so that a test can tell which of the two was reported.
struct Collected {
  std::vector<std::string> lines;
  bool ended = false;
  std::string error;
};

// The handlers hold a reference to `c`, which must therefore outlive the reader. They are given by
// position: line, end, error.
LineReader::Handlers collectInto(Collected& c) {
  return {[&c](std::string line) { c.lines.push_back(std::move(line)); }, [&c] { c.ended = true; },
          [&c](const std::string& e) { c.error = e; }};
}

struct SplitCase {
  const char* name;
  std::vector<std::string> writes;  // each a separate write, the pipe closed after the last
  std::vector<std::string> lines;
};

// GoogleTest finds this by overload and shows a failing case by its name instead of its raw
// fields.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

class LineReaderSplitting : public testing::TestWithParam<SplitCase> {};

TEST_P(LineReaderSplitting, splitsAtEveryKindOfLineBreakAndKeepsTheUnterminatedTail) {
  VirtualMainLoop main;
  auto pipe = makePipe();
  ASSERT_TRUE(pipe);
  Collected got;
  LineReader reader(std::move(pipe->readEnd), collectInto(got));
  // Separate writes may still arrive in a single read, so the expected lines must come out the
  // same however the bytes are cut.
  for (const auto& w : GetParam().writes) writeAll(pipe->writeEnd, w);
  pipe->writeEnd.reset();
  ASSERT_TRUE(main.loop().runUntil([&] { return got.ended; }));
  EXPECT_EQ(got.lines, GetParam().lines);
  EXPECT_EQ(got.error, "");
}

// In "a\r\r\nb" the first CR ends "a", the CR LF pair is one break that ends an empty line, and
// "b" is the tail. An LF that opens the next write after "one\r" belongs to the same break and
// adds no empty line. No input at all gives no lines, not one empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderSplitting,
    testing::Values(SplitCase{"lf", {"one\ntwo\n"}, {"one", "two"}},
                    SplitCase{"crlf", {"one\r\ntwo\r\n"}, {"one", "two"}},
                    SplitCase{"bareCr", {"one\rtwo\r"}, {"one", "two"}},
                    SplitCase{"crlfSplitAcrossWrites", {"one\r", "\ntwo\n"}, {"one", "two"}},
                    SplitCase{"crThenCrlfIsTwoBreaks", {"a\r\r\nb"}, {"a", "", "b"}},
                    SplitCase{"unterminatedTail", {"one\ntw", "o"}, {"one", "two"}},
                    SplitCase{"emptyLinesKept", {"\n\nx\n"}, {"", "", "x"}},
                    SplitCase{"nothingAtAll", {}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(LineReader, deliversABurstInOrderAndAMegabyteLineWhole) {
  VirtualMainLoop main;
  auto pipe = makePipe();
  ASSERT_TRUE(pipe);
  Collected got;
  LineReader reader(std::move(pipe->readEnd), collectInto(got));
  const std::string big(1 << 20, 'x');
  // Written from another thread: the pipe holds far less than a megabyte.
  std::thread writer([&] {
    for (int i = 0; i < 1000; ++i) writeAll(pipe->writeEnd, std::to_string(i) + "\n");
    writeAll(pipe->writeEnd, big + "\nlast\n");
    pipe->writeEnd.reset();
  });
  // Asserted only after the join: returning from the test with the thread still joinable would end
  // the whole process.
  const bool ended = main.loop().runUntil([&] { return got.ended; });
  writer.join();
  ASSERT_TRUE(ended);
  // 1000 numbered lines, the long one and "last".
  ASSERT_EQ(got.lines.size(), 1002u);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(got.lines[static_cast<std::size_t>(i)], std::to_string(i));
  EXPECT_EQ(got.lines[1000], big);
  EXPECT_EQ(got.lines[1001], "last");
}

TEST(LineReader, preparesLinesOnItsOwnThreadAndRunsWhatThatGivesOnTheMainLoopInOrder) {
  VirtualMainLoop main;
  auto pipe = makePipe();
  ASSERT_TRUE(pipe);
  Collected got;
  auto handlers = collectInto(got);
  const auto mainThread = std::this_thread::get_id();
  std::atomic<int> preparedOnMain{0};
  // `onLine` stays set from `collectInto`; were it called as well, the bare lines would show up
  // among the prefixed ones. The counter is atomic because this runs off the main thread while the
  // test reads it there.
  handlers.prepareLine = [&](std::string line) -> std::function<void()> {
    if (std::this_thread::get_id() == mainThread) ++preparedOnMain;
    const auto size = line.size();
    // Carries the finished text by value, since `line` is gone when the main loop runs this. "two
    // words" has 9 characters and becomes "9:two words".
    return [&got, mainThread, prepared = std::to_string(size) + ":" + line] {
      got.lines.push_back(std::this_thread::get_id() == mainThread ? prepared : "off main");
    };
  };
  LineReader reader(std::move(pipe->readEnd), std::move(handlers));
  writeAll(pipe->writeEnd, "one\ntwo words\n\nlast");
  pipe->writeEnd.reset();
  ASSERT_TRUE(main.loop().runUntil([&] { return got.ended; }));
  EXPECT_EQ(got.lines, (std::vector<std::string>{"3:one", "9:two words", "0:", "4:last"}))
      << "onLine is not called when lines are prepared";
  EXPECT_EQ(preparedOnMain.load(), 0);
}

TEST(LineReader, handsOverOneLinePerTurnOfTheMainLoop) {
  VirtualMainLoop main;
  auto pipe = makePipe();
  ASSERT_TRUE(pipe);
  Collected got;
  LineReader reader(std::move(pipe->readEnd), collectInto(got));
  writeAll(pipe->writeEnd, "a\nb\n");
  pipe->writeEnd.reset();
  ASSERT_TRUE(main.loop().runUntil([&] { return !got.lines.empty(); }));
  // Both lines were in the pipe before the loop ran, so a count of one shows that the loop could
  // stop between them.
  EXPECT_EQ(got.lines.size(), 1u);
  ASSERT_TRUE(main.loop().runUntil([&] { return got.ended; }));
  EXPECT_EQ(got.lines.size(), 2u);
}

TEST(LineReader, nothingIsDeliveredAfterAHandlerCancelsOrDestroysTheReader) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
    VirtualMainLoop main;
    auto pipe = makePipe();
    ASSERT_TRUE(pipe);
    Collected got;
    // Declared before it is filled, so that the handler can capture it by reference and reach the
    // reader that is calling it.
    std::unique_ptr<LineReader> reader;
    reader = std::make_unique<LineReader>(
        std::move(pipe->readEnd), LineReader::Handlers{[&](std::string line) {
                                                         got.lines.push_back(std::move(line));
                                                         if (destroy) {
                                                           // Destroys the reader from inside its own handler.
                                                           // The line is stored beforehand, and no capture is
                                                           // used afterwards.
                                                           reader.reset();
                                                         } else {
                                                           reader->cancel();
                                                         }
                                                       },
                                                       [&] { got.ended = true; }, nullptr});
    writeAll(pipe->writeEnd, "a\nb\nc\n");
    pipe->writeEnd.reset();
    ASSERT_TRUE(main.loop().runUntil([&] { return !got.lines.empty(); }));
    // Gives "b", "c" and the end a chance to arrive; without this turn the checks below could pass
    // merely because the loop had stopped early.
    main.loop().runUntilIdle();
    EXPECT_EQ(got.lines, std::vector<std::string>{"a"});
    EXPECT_FALSE(got.ended);
  }
}

// `pipe` still holds the write end while the reader is destroyed, so no end of input comes to wake
// it; the destructor has to return without one.
TEST(LineReader, destroyingAReaderWhoseWriterStaysOpenDoesNotBlock) {
  VirtualMainLoop main;
  auto pipe = makePipe();
  ASSERT_TRUE(pipe);
  Collected got;
  { LineReader reader(std::move(pipe->readEnd), collectInto(got)); }
  main.loop().runUntilIdle();
  EXPECT_FALSE(got.ended);
}

TEST(LineReader, reportsAReadErrorAndEnds) {
  VirtualMainLoop main;
  // A directory can be opened for reading, but read on it fails with EISDIR, which gives a read
  // error without any timing.
  FileDescriptor directory(::open("/", O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(directory.isValid());
  Collected got;
  LineReader reader(std::move(directory), collectInto(got));
  ASSERT_TRUE(main.loop().runUntil([&] { return !got.error.empty(); }));
  EXPECT_EQ(got.error, "Is a directory");
  // The error takes the place of the end: only one of the two handlers is called.
  EXPECT_FALSE(got.ended);
}

TEST(LineReader, skipsAnOverlongLineWholeAndSaysHowLongItWas) {
  VirtualMainLoop main;
  auto pipe = makePipe();
  ASSERT_TRUE(pipe);
  Collected got;
  std::vector<std::size_t> skipped;
  LineReader::Limits limits;
  // The limit itself is still allowed: the line of exactly 1000 characters is delivered, and those
  // of 300,000 and 2000 are skipped.
  limits.maxLineLength = 1000;
  limits.onOverlongLine = [&](std::size_t length) { skipped.push_back(length); };
  LineReader reader(std::move(pipe->readEnd), collectInto(got), limits);
  // Written from another thread, as the long line may not fit in the pipe before the reader
  // empties it.
  std::thread writer([&] {
    writeAll(pipe->writeEnd, "short\n" + std::string(1000, 'k') + "\n" + std::string(300'000, 'x') +
                                 "\nnext\n" + std::string(2000, 't'));
    pipe->writeEnd = FileDescriptor();
  });
  ASSERT_TRUE(main.loop().runUntil([&] { return got.ended; }));
  writer.join();
  EXPECT_EQ(got.lines, (std::vector<std::string>{"short", std::string(1000, 'k'), "next"}));
  // The lengths leave out the line break. The 2000 characters have none, so the limit covers an
  // unterminated tail too.
  EXPECT_EQ(skipped, (std::vector<std::size_t>{300'000, 2000}));
}

TEST(LineReader, waitsToReadOnWhileTooManyLinesAwaitTheMainLoop) {
  VirtualMainLoop main;
  auto pipe = makePipe();
  ASSERT_TRUE(pipe);
  ::fcntl(pipe->writeEnd.get(), F_SETPIPE_SZ, 1 << 20);
  std::string lines;
  for (int i = 0; i < 20'000; ++i) lines += "line " + std::to_string(i) + "\n";
  // Runs before the reader exists, so the pipe is enlarged first; a smaller one would block this
  // write for good.
  writeAll(pipe->writeEnd, lines);  // about 230 KB: the pipe holds it all
  pipe->writeEnd = FileDescriptor();
  Collected got;
  LineReader::Limits limits;
  // Far below the total, so the reader has to pause before it has read everything.
  limits.maxPendingBytes = 10'000;
  LineReader reader(std::move(pipe->readEnd), collectInto(got), limits);
  // One read's lines are handed over; then the reader waits, leaving the rest in the pipe.
  for (int i = 0; i < 500 && !reader.isWaitingForTheMainLoop(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The main loop has not run yet, so nothing has taken the waiting lines. The poll above gives up
  // after 500 sleeps of 10 ms, about five seconds.
  ASSERT_TRUE(reader.isWaitingForTheMainLoop());
  // Reaching the end shows that the reader goes on once the loop takes lines; the checks below
  // show that the pause lost and reordered none.
  ASSERT_TRUE(main.loop().runUntil([&] { return got.ended; }));
  ASSERT_EQ(got.lines.size(), 20'000u);
  for (int i = 0; i < 20'000; ++i) ASSERT_EQ(got.lines[i], "line " + std::to_string(i));
}

}  // namespace
}  // namespace platform
