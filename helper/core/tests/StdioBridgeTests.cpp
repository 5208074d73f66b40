#include "core/StdioBridge.h"
#include "runloop/testing/Eventually.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace brimlet {
namespace {

using platform::FileHandle;
using T = HelperCommandType;

// Owns both descriptors; the bridge and the helpers only borrow them, so a test can close one end
// at a moment of its choice.
struct Pipe {
  int readEnd = -1;
  int writeEnd = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    readEnd = fds[0];
    writeEnd = fds[1];
  }
  ~Pipe() {
    closeReadEnd();
    closeWriteEnd();
  }
  void closeReadEnd() { closeEnd(readEnd); }
  void closeWriteEnd() { closeEnd(writeEnd); }

 private:
  // Takes the descriptor by reference and marks it -1, so the destructor won't close it again
  // after an explicit close. A second close could hit an unrelated descriptor that has since been
  // given the same number.
  static void closeEnd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Records what the bridge hands on, into storage that outlives the delegate itself.
struct Record {
  // Called with each command, as the dispatcher would answer it.
  std::function<void(StdioBridge&, const IncomingCommand&)> answer;
  std::vector<T> commands;
  std::vector<IncomingCommand> full;
  int closes = 0;
  // Copied when the end of input is reported, so a command arriving afterwards would make it
  // differ from the final count.
  std::size_t commandsWhenClosed = 0;
  // Only ever lowered, so a single call on another thread is remembered to the end of the test.
  bool allOnMainThread = true;
};

// Keeps nothing but a reference to the record, so a test can destroy the delegate and still
// inspect what reached it.
class RecordingDelegate final : public StdioBridgeDelegate {
 public:
  explicit RecordingDelegate(Record& record) : record_(record) {}
  void stdioBridgeDidReceive(StdioBridge& bridge, const IncomingCommand& command) override {
    noteThread();
    record_.commands.push_back(command.type);
    record_.full.push_back(command);
    // Comes after the recording, so the command is already counted when the answer sends events.
    if (record_.answer) record_.answer(bridge, command);
  }
  void stdioBridgeInputDidClose(StdioBridge&) override {
    noteThread();
    ++record_.closes;
    record_.commandsWhenClosed = record_.commands.size();
  }
  platform::WeakPtr<StdioBridgeDelegate> weak() { return weakFactory_.weak(); }

 private:
  void noteThread() {
    if (!platform::RunLoop::main().isMainThread()) record_.allOnMainThread = false;
  }
  Record& record_;
  // The last member and so the first to be destroyed, which invalidates the weak pointers before
  // the rest of the delegate goes.
  platform::WeakFactory<RecordingDelegate> weakFactory_{this};
};

// The bridge wired to three real pipes. Standard error is collected on the main loop as it
// arrives (a long diagnostic must not fill the pipe and stall the reader); standard output is
// read directly, after `drainOutput`, through a non-blocking end.
class StdioBridgeTest : public ::testing::Test {
 protected:
  StdioBridgeTest() {
    ::fcntl(out.readEnd, F_SETFL, O_NONBLOCK);
    errCollector.setReadabilityHandler([this](FileHandle& handle) {
      auto bytes = handle.availableData();
      if (bytes.empty()) return handle.setReadabilityHandler(nullptr);
      main.loop().post([this, bytes = std::move(bytes)] { stderrText += bytes; });
    });
    delegate = std::make_unique<RecordingDelegate>(record);
    bridge = std::make_unique<StdioBridge>(
        delegate->weak(),
        StdioStreams{std::make_unique<FileHandle>(in.readEnd, FileHandle::Ownership::borrowed),
                     std::make_unique<FileHandle>(out.writeEnd, FileHandle::Ownership::borrowed),
                     std::make_shared<platform::DiagnosticSink>(err.writeEnd)});
  }

  ~StdioBridgeTest() override {
    // A test that failed while the host was not reading leaves events queued: read them away, so
    // that the bridge's output queue can finish and the failure is reported rather than hung.
    std::jthread host([this](const std::stop_token& stop) {
      char chunk[1 << 16];
      while (!stop.stop_requested()) {
        pollfd fd = {out.readEnd, POLLIN, 0};
        if (::poll(&fd, 1, 20) > 0 && ::read(out.readEnd, chunk, sizeof chunk) <= 0) return;
      }
    });
    bridge.reset();
  }

  // Blocks while the pipe is full, so input larger than the pipe has to be written from another
  // thread.
  void writeInput(std::string_view bytes) {
    FileHandle(in.writeEnd, FileHandle::Ownership::borrowed).write(bytes);
  }
  bool runUntil(const std::function<bool()>& done) { return main.loop().runUntil(done); }
  // The same for a condition that other threads change without posting to the loop.
  bool eventually(const std::function<bool()>& done) {
    return platform::fixtures::runUntilEventually(main.loop(), done);
  }
  // Counts line feeds, so a message that has only partly arrived isn't counted yet.
  std::size_t stderrLines() const { return std::ranges::count(stderrText, '\n'); }
  // The read end is non-blocking, so an empty pipe makes `read` return -1 and ends the loop. It
  // therefore returns just what has already been written, which is why callers drain the output
  // first.
  std::string readStdout() {
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(out.readEnd, chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<std::size_t>(n));
    return text;
  }

  // The order of these members is also the order of teardown, reversed: the bridge goes first,
  // then the delegate and the record, and only then the pipes and the loop they depend on.
  platform::VirtualMainLoop main;
  Pipe in, out, err;
  std::string stderrText;  // main thread
  FileHandle errCollector{err.readEnd, FileHandle::Ownership::borrowed};
  Record record;
  std::unique_ptr<RecordingDelegate> delegate;
  std::unique_ptr<StdioBridge> bridge;
};

// A host that writes `count` command lines to standard input on a thread of its own, faster than
// they are read. A test that fails before it is done stops it: it gives up waiting for the pipe,
// so the test ends with its failure rather than aborting or hanging.
class WritingHost {
 public:
  WritingHost(int writeEnd, int count, std::function<std::string(int)> line)
      : thread_([writeEnd, count, line = std::move(line)](const std::stop_token& stop) {
          ::fcntl(writeEnd, F_SETFL, ::fcntl(writeEnd, F_GETFL) | O_NONBLOCK);
          for (int i = 0; i < count && !stop.stop_requested(); ++i) {
            const std::string text = line(i);
            for (std::size_t written = 0; written < text.size() && !stop.stop_requested();) {
              const ssize_t n = ::write(writeEnd, text.data() + written, text.size() - written);
              if (n > 0) {
                written += static_cast<std::size_t>(n);
              } else {
                pollfd fd = {writeEnd, POLLOUT, 0};
                ::poll(&fd, 1, 50);
              }
            }
          }
        }) {}
  void join() { thread_.join(); }

 private:
  std::jthread thread_;
};

// Both lines fit in one write, yet each must have its own turn of the loop, so work posted while
// handling the first command can run before the second.
TEST_F(StdioBridgeTest, deliversEachCommandOfOneReadInAMainThreadTurnOfItsOwn) {
  bridge->start();
  writeInput("{\"type\":\"activate\"}\n{\"type\":\"hide\"}\n");
  ASSERT_TRUE(runUntil([&] { return !record.commands.empty(); }));
  EXPECT_EQ(record.commands.size(), 1u);  // the second waits for a turn of its own
  ASSERT_TRUE(runUntil([&] { return record.commands.size() == 2; }));
  EXPECT_EQ(record.commands, (std::vector{T::activate, T::hide}));
  EXPECT_TRUE(record.allOnMainThread);
}

TEST_F(StdioBridgeTest, endOfInputComesOnceAfterEveryCommandAndDropsThePartialLine) {
  bridge->start();
  writeInput(
      "{\"type\":\"activate\"}\n{\"type\":\"hide\"}\n{\"type\":\"show\",\"sessionId\":\"s\"}");
  // Closing the last write end gives the bridge its end of file, right after a `show` command
  // without a line feed, which must not be delivered.
  in.closeWriteEnd();
  ASSERT_TRUE(runUntil([&] { return record.closes == 1; }));
  // Lets any further tasks run, so that a second close notice would be counted.
  main.loop().runUntilIdle();
  EXPECT_EQ(record.closes, 1);
  EXPECT_EQ(record.commandsWhenClosed, 2u);
  EXPECT_EQ(record.commands, (std::vector{T::activate, T::hide}));
  EXPECT_TRUE(record.allOnMainThread);
}

TEST_F(StdioBridgeTest, badLinesAreLoggedAndLoseNothingElse) {
  bridge->start();
  std::string input =
      "{\"type\":\"activate\"}\n"
      "{\"type\":\n"
      "{\"type\":\"show\",\"sessionId\":\"\xC3\x28\"}\n";
  // The explicit length keeps the NUL in the string: 15 characters of JSON, the NUL and the line
  // feed make 17. Built from a plain C string, the view would stop before the NUL.
  input += std::string_view("{\"type\":\"hide\"}\0\n", 17);
  input +=
      "   \n"
      "{\"type\":\"show\",\"sessionId\":\"s1\"}\r\n"
      "[{\"type\":\"hide\"}]\n"
      "{\"type\":\"hide\"}\n";
  writeInput(input);
  // Eight lines go in: three are commands, four are logged, and the one made of spaces is skipped
  // without a message.
  ASSERT_TRUE(runUntil([&] { return record.commands.size() == 3 && stderrLines() == 4; }));
  EXPECT_EQ(record.commands, (std::vector{T::activate, T::show, T::hide}));
  // This line ended in CR LF, so the carriage return must not make it fail or end up in the value.
  EXPECT_EQ(record.full[1].sessionId, "s1");
  // Unprintable bytes are written as escapes, so 0xC3 becomes the four characters \xC3, while 0x28
  // is a plain bracket. Each bad line stays one line of the log.
  EXPECT_EQ(stderrText,
            "[Brimlet] failed to decode command: {\"type\":\n"
            "[Brimlet] failed to decode command: {\"type\":\"show\",\"sessionId\":\"\\xC3(\"}\n"
            "[Brimlet] failed to decode command: {\"type\":\"hide\"}\\x00\n"
            "[Brimlet] failed to decode command: [{\"type\":\"hide\"}]\n");
}

TEST_F(StdioBridgeTest, linesOfMegabytesCrossThePipeWholeAndABadOneIsLoggedBounded) {
  const std::string message(1 << 20, 'm');
  const std::string bad(300 << 10, 'b');
  bridge->start();
  WritingHost writer(in.writeEnd, 1, [&](int) {
    return "{\"type\":\"showResult\",\"message\":\"" + message + "\"}\n" + bad + "\n";
  });
  ASSERT_TRUE(runUntil([&] { return record.commands.size() == 1 && stderrLines() == 1; }));
  writer.join();
  EXPECT_EQ(record.full[0].message, message);
  EXPECT_EQ(stderrText,
            "[Brimlet] failed to decode command: " + bad.substr(0, 256) + "... (307200 bytes)\n");
}

TEST_F(StdioBridgeTest, aCommandLineOverTheLimitIsLoggedOnceAndTheNextCommandsAnswered) {
  bridge->start();
  WritingHost writer(in.writeEnd, 2, [](int i) {
    return i == 0 ? std::string(CommandStreamReader::kMaxLineBytes + 1, 'z') + "\n"
                  : std::string("{\"type\":\"hide\"}\n");
  });
  ASSERT_TRUE(runUntil([&] { return record.commands.size() == 1 && stderrLines() == 1; }));
  writer.join();
  EXPECT_EQ(record.commands, (std::vector{T::hide}));
  EXPECT_EQ(stderrText, "[Brimlet] skipped a command line longer than 16777216 bytes\n");
}

TEST_F(StdioBridgeTest, stopEndsReadingAndLeavesLaterInputUnread) {
  bridge->start();
  writeInput("{\"type\":\"activate\"}\n");
  ASSERT_TRUE(runUntil([&] { return record.commands.size() == 1; }));
  bridge->stop();
  const std::string later = "{\"type\":\"hide\"}\n";
  writeInput(later);
  main.loop().runUntilIdle();
  EXPECT_EQ(record.commands.size(), 1u);
  // Zero-filled, so the bytes read into it end in a NUL and can be compared as a string.
  char unread[64] = {};
  // Reads straight from the bridge's own input. Finding the full line there proves that the bridge
  // took none of it after `stop`.
  EXPECT_EQ(::read(in.readEnd, unread, sizeof unread), static_cast<ssize_t>(later.size()));
  EXPECT_EQ(unread, later);
}

TEST_F(StdioBridgeTest, nothingReachesADelegateThatIsGone) {
  // Reset before the bridge starts: the bridge holds only a weak pointer, so it must read and
  // decode as usual and drop the delivery.
  delegate.reset();
  bridge->start();
  // The failed line is logged after the command before it was queued: a point to wait for.
  writeInput("{\"type\":\"activate\"}\nnot json\n");
  ASSERT_TRUE(runUntil([&] { return stderrLines() == 1; }));
  in.closeWriteEnd();
  bridge.reset();  // ends the reader; the end-of-input notice, if queued, finds no bridge
  // Runs the tasks still queued after the bridge is gone; none of them may reach the delegate or
  // the destroyed bridge.
  main.loop().runUntilIdle();
  EXPECT_TRUE(record.commands.empty());
  EXPECT_EQ(record.closes, 0);
}

TEST_F(StdioBridgeTest, sendWritesOneCompactLinePerEventInSendOrder) {
  bridge->send({.type = HelperEventType::ready});
  bridge->send({.type = HelperEventType::audioLevel, .level = std::nan("")});  // dropped
  bridge->send({.type = HelperEventType::audioLevel,
                .captureMode = HelperCaptureMode::session,
                .level = 0.5});
  bridge->stop();  // stopping ends reading only
  bridge->send({.type = HelperEventType::closed, .sessionId = "s1"});
  bridge->drainOutput();
  // Four events were sent and three lines come out, since JSON has no way to write NaN. Fields
  // that weren't set are left out instead of being written as null.
  EXPECT_EQ(readStdout(),
            "{\"type\":\"ready\"}\n"
            "{\"type\":\"audioLevel\",\"captureMode\":\"session\",\"level\":0.5}\n"
            "{\"type\":\"closed\",\"sessionId\":\"s1\"}\n");
}

TEST_F(StdioBridgeTest, eventsSentFromManyThreadsLeaveAsWholeLines) {
  // Chunks larger than the pipe's atomic write size, so only the queue keeps lines apart.
  const std::string chunk(5000, 'A');
  std::string collected;
  FileHandle outCollector(out.readEnd, FileHandle::Ownership::borrowed);
  outCollector.setReadabilityHandler([&](FileHandle& handle) {
    auto bytes = handle.availableData();
    // The bytes are copied into the task, so `collected` is changed only on the main loop.
    if (!bytes.empty()) main.loop().post([&, bytes] { collected += bytes; });
  });
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i)
        bridge->send({.type = HelperEventType::audioChunk,
                      .sessionId = std::to_string(t) + ":" + std::to_string(i),
                      .chunk = chunk});
    });
  for (auto& sender : senders) sender.join();
  // Four threads with ten events each make 40 lines.
  ASSERT_TRUE(runUntil([&] { return std::ranges::count(collected, '\n') == 40; }));
  std::map<int, int> lastPerThread;
  std::size_t start = 0;
  for (std::size_t end; (end = collected.find('\n', start)) != std::string::npos; start = end + 1) {
    // Throws if two events were mixed within one line, so parsing is itself part of the check.
    const auto event = nlohmann::json::parse(collected.substr(start, end - start));
    EXPECT_EQ(event.at("chunk"), chunk);
    const auto id = event.at("sessionId").get<std::string>();
    // `stoi` stops at the colon: "3:7" gives thread 3, and the text after the colon gives event 7.
    const int t = std::stoi(id), i = std::stoi(id.substr(id.find(':') + 1));
    // Events of one thread must keep their order, starting at 0 and rising by one. How the threads
    // interleave is left open.
    EXPECT_EQ(i, lastPerThread.contains(t) ? lastPerThread[t] + 1 : 0);
    lastPerThread[t] = i;
  }
}

// With no reader left, the write fails with a broken pipe. That failure must be reported once and
// leave the diagnostic stream working.
TEST_F(StdioBridgeTest, aClosedStandardOutputIsLoggedAndTheHelperCarriesOn) {
  out.closeReadEnd();
  bridge->send({.type = HelperEventType::ready});
  bridge->drainOutput();
  bridge->log("still here");
  ASSERT_TRUE(runUntil([&] { return stderrLines() == 2; }));
  EXPECT_EQ(stderrText, "[Brimlet] stdout write failed: Broken pipe\n[Brimlet] still here\n");
}

// A host that reads standard output again, on a thread of its own, until it has `lines` lines;
// each read wakes the main loop, so that a test can run it until `done()`.
class ResumedHost {
 public:
  ResumedHost(int readEnd, std::size_t lines, platform::RunLoop& loop)
      : thread_([this, readEnd, lines, &loop](const std::stop_token& stop) {
          char chunk[1 << 16];
          for (std::size_t seen = 0; seen < lines && !stop.stop_requested();) {
            pollfd fd = {readEnd, POLLIN, 0};
            ::poll(&fd, 1, 100);
            const ssize_t n = ::read(readEnd, chunk, sizeof chunk);
            if (n > 0) {
              text_.append(chunk, static_cast<std::size_t>(n));
              seen += static_cast<std::size_t>(std::count(chunk, chunk + n, '\n'));
            }
            loop.post([] {});
          }
          done_.store(true);
          loop.post([] {});
        }) {}
  bool done() const { return done_.load(); }
  const std::string& text() const { return text_; }  // once done

 private:
  std::string text_;
  std::atomic<bool> done_{false};
  std::jthread thread_;  // a test that fails before the host is done stops it
};

// The event lines in `text`, each parsed.
std::vector<nlohmann::json> parsedLines(const std::string& text) {
  std::vector<nlohmann::json> lines;
  std::size_t start = 0;
  // Stops at the last line feed; an unfinished line after it is ignored.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
  return lines;
}

TEST_F(StdioBridgeTest, whileTheHostDoesNotReadReadingWaitsAndNoEventIsLost) {
  // Each command's answer is an event of about 16 KiB, so 1 MiB of them queues within a few
  // dozen commands, and a read (at most 64 KiB) brings at most four commands.
  constexpr int kCommands = 200;
  const auto sessionOf = [](int i) { return std::to_string(i) + std::string(16 << 10, 's'); };
  record.answer = [](StdioBridge& b, const IncomingCommand& c) {
    b.send(OutgoingEvent{.type = HelperEventType::recordingStopped, .sessionId = c.sessionId});
  };
  bridge->start();
  WritingHost writer(in.writeEnd, kCommands, [&](int i) {
    return R"({"type":"show","sessionId":")" + sessionOf(i) + "\"}\n";
  });
  ASSERT_TRUE(eventually([&] { return bridge->isReadingPaused(); }));
  main.loop().runUntilIdle();
  EXPECT_LT(record.commands.size(), 100u);
  EXPECT_LE(bridge->queuedOutputBytes(), StdioBridge::kReadingPauseBytes + (5 << 16));

  // The host reads again: every event comes, in order.
  ResumedHost host(out.readEnd, kCommands, main.loop());
  ASSERT_TRUE(main.loop().runUntil([&] { return host.done(); }, std::chrono::seconds(20)));
  writer.join();
  const auto events = parsedLines(host.text());
  for (int i = 0; i < kCommands; ++i) EXPECT_EQ(events[i].at("sessionId"), sessionOf(i));
  EXPECT_EQ(stderrText, "");
}

TEST_F(StdioBridgeTest, aMainLoopThatFallsBehindMakesReadingWaitAndLosesNoCommand) {
  constexpr int kCommands = 4000;
  bridge->start();
  WritingHost writer(in.writeEnd, kCommands, [](int i) {
    return R"({"type":"show","sessionId":")" + std::to_string(i) + "\"}\n";
  });
  // Nothing runs the main loop yet: the commands read so far wait there, and reading waits for
  // them although no event is queued.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!bridge->isReadingPaused() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(bridge->isReadingPaused());
  EXPECT_EQ(bridge->queuedOutputBytes(), 0u);
  ASSERT_TRUE(eventually([&] { return record.full.size() == kCommands; }));
  writer.join();
  for (int i = 0; i < kCommands; ++i) EXPECT_EQ(record.full[i].sessionId, std::to_string(i));
}

TEST_F(StdioBridgeTest, stopWakesAReaderThatWaitsForTheHost) {
  record.answer = [](StdioBridge& b, const IncomingCommand&) {
    b.send(OutgoingEvent{.type = HelperEventType::closed, .sessionId = std::string(1 << 20, 's')});
  };
  bridge->start();
  // Each answer is 1 MiB, so two commands queue about 2 MiB that nobody reads, enough to hold back
  // further reading.
  writeInput("{\"type\":\"activate\"}\n{\"type\":\"activate\"}\n");
  ASSERT_TRUE(runUntil([&] { return record.commands.size() == 2; }));
  writeInput("{\"type\":\"hide\"}\n");
  ASSERT_TRUE(eventually([&] { return bridge->isReadingPaused(); }));
  bridge->stop();
  // The pause must end because of `stop` itself, since the host hasn't read anything yet.
  EXPECT_FALSE(bridge->isReadingPaused());
  main.loop().runUntilIdle();
  EXPECT_EQ(record.commands.size(), 2u);  // the last line stays unread
  // Takes the two queued answers off the pipe, so the output is no longer blocked when the fixture
  // is torn down.
  ResumedHost host(out.readEnd, record.commands.size(), main.loop());
  ASSERT_TRUE(main.loop().runUntil([&] { return host.done(); }, std::chrono::seconds(20)));
}

TEST_F(StdioBridgeTest, eventsPastTheQueueLimitAreDroppedWithOneMessageUntilTheHostReads) {
  const auto event = [](int i) {
    return OutgoingEvent{.type = HelperEventType::orbyPromptSubmitted,
                         .prompt = std::to_string(i) + std::string(1 << 20, 'p')};
  };
  // 1 MiB and a little each: 15 fit in 16 MiB.
  for (int i = 0; i < 20; ++i) bridge->send(event(i));
  // Draining with a time limit must give up and return false instead of waiting for a host that
  // doesn't read.
  EXPECT_FALSE(bridge->drainOutput(std::chrono::milliseconds(10)));  // nobody reads
  // Events 15 to 19 are all dropped, but only the first loss is reported.
  ASSERT_TRUE(runUntil([&] { return stderrLines() == 1; }));
  EXPECT_EQ(stderrText,
            "[Brimlet] stdout is not being read: dropping events until the host reads again\n");

  std::string output;
  // The first pass reads the 15 events that were kept. Only then is event 20 sent, and the second
  // pass reads that single line.
  for (int last : {14, 20}) {  // the host reads again, and later events are written
    if (last == 20) bridge->send(event(20));
    ResumedHost host(out.readEnd, last == 14 ? 15 : 1, main.loop());
    ASSERT_TRUE(main.loop().runUntil([&] { return host.done(); }, std::chrono::seconds(20)));
    output += host.text();
  }
  const auto events = parsedLines(output);
  // Events 0 to 14 and event 20: the dropped ones don't return, and the queue accepts new events
  // once it has been emptied.
  ASSERT_EQ(events.size(), 16u);
  // The letter after the number keeps "1p" from matching event 10 or 14.
  for (int i = 0; i < 15; ++i)
    EXPECT_TRUE(events[i].at("prompt").get<std::string>().starts_with(std::to_string(i) + "p"));
  EXPECT_TRUE(events[15].at("prompt").get<std::string>().starts_with("20p"));
  main.loop().runUntilIdle();
  // Reading again must not add a message or repeat the earlier one.
  EXPECT_EQ(stderrLines(), 1u);
}

// How much room the queue has left before an audio pair, against what the pair needs.
struct RoomCase {
  const char* name;
  std::ptrdiff_t roomBeyondTheChunk;  // the room is the chunk's estimated weight plus this
  bool pairWritten;
};

void PrintTo(const RoomCase& c, std::ostream* os) {
  *os << c.name;
}

class AudioPairAtTheQueueLimit : public StdioBridgeTest,
                                 public ::testing::WithParamInterface<RoomCase> {};

TEST_P(AudioPairAtTheQueueLimit, aChunkAndItsLevelAreWrittenOrDroppedTogether) {
  // The queue's estimate of a line: 128 bytes and its texts.
  const std::string session = "S";
  const std::string chunk(4096, 'A');
  const std::size_t chunkWeight = 128 + session.size() + chunk.size();
  const auto room = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(chunkWeight) +
                                             GetParam().roomBeyondTheChunk);
  const std::string prompt(StdioBridge::kQueuedOutputLimit - room - 128, 'p');
  bridge->send({.type = HelperEventType::orbyPromptSubmitted, .prompt = prompt});
  ASSERT_EQ(bridge->queuedOutputBytes(), StdioBridge::kQueuedOutputLimit - room);
  bridge->send({.type = HelperEventType::audioChunk,
                .sessionId = session,
                .captureMode = HelperCaptureMode::session,
                .chunk = chunk,
                .level = 0.5});
  bridge->send({.type = HelperEventType::audioLevel,
                .sessionId = session,
                .captureMode = HelperCaptureMode::session,
                .level = 0.5});

  const std::size_t expectedLines = GetParam().pairWritten ? 3 : 1;
  ResumedHost host(out.readEnd, expectedLines, main.loop());
  ASSERT_TRUE(main.loop().runUntil([&] { return host.done(); }, std::chrono::seconds(20)));
  bridge->drainOutput();
  // The types of the lines, each read from the line's start (the first line is 16 MiB long).
  std::vector<std::string> types;
  const std::string text = host.text() + readStdout();
  for (std::size_t start = 0; start < text.size(); start = text.find('\n', start) + 1) {
    const std::size_t from = text.find("\"type\":\"", start) + 8;
    types.push_back(text.substr(from, text.find('"', from) - from));
  }
  if (GetParam().pairWritten)
    EXPECT_EQ(types, (std::vector<std::string>{"orbyPromptSubmitted", "audioChunk", "audioLevel"}));
  else
    EXPECT_EQ(types, (std::vector<std::string>{"orbyPromptSubmitted"}));
}

std::string caseName(const ::testing::TestParamInfo<RoomCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(StdioBridge, AudioPairAtTheQueueLimit,
                         ::testing::Values(RoomCase{"theChunkDoesNotFit", -1, false},
                                           RoomCase{"onlyTheChunkFits", 64, false},
                                           RoomCase{"bothFit", 128 + 1, true}),
                         caseName);

}  // namespace
}  // namespace brimlet
