#include "io/DiagnosticLog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <ostream>
#include <string>

namespace platform {
namespace {

// The two kinds of stream a host hands over as standard error.
enum class StreamKind { pipe, socket };

const char* nameOf(StreamKind kind) {
  return kind == StreamKind::pipe ? "pipe" : "socket";
}
void PrintTo(StreamKind kind, std::ostream* os) {
  *os << nameOf(kind);
}
std::string caseName(const ::testing::TestParamInfo<StreamKind>& info) {
  return nameOf(info.param);
}

// A stream whose far end the test reads: a pipe made non-blocking the way the program makes its
// standard error, or a socket pair as Node hands its children.
class DiagnosticLogTest : public ::testing::TestWithParam<StreamKind> {
 protected:
  DiagnosticLogTest() {
    int fds[2];
    if (GetParam() == StreamKind::pipe) {
      EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
      readEnd = fds[0];
      writeEnd = fds[1];
      EXPECT_TRUE(giveNonBlockingDescription(writeEnd));
    } else {
      EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
      readEnd = fds[0];
      writeEnd = fds[1];
    }
    ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) | O_NONBLOCK);
  }
  ~DiagnosticLogTest() override {
    ::close(readEnd);
    ::close(writeEnd);
  }

  // Fills the stream to its last byte, without the sink.
  void fill() {
    const int flags = ::fcntl(writeEnd, F_GETFL);
    ::fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    for (std::size_t size : {block.size(), std::size_t{1}})
      while (::write(writeEnd, block.data(), size) > 0) {
      }
    ::fcntl(writeEnd, F_SETFL, flags);
  }

  std::string readAll() const {
    std::string bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(readEnd, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    return bytes;
  }

  // Runs `writes`, failing the test instead of hanging when they block; a blocked writer is
  // freed by reading the stream empty.
  void expectReturnsAtOnce(const std::function<void()>& writes) {
    auto done = std::async(std::launch::async, writes);
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "writing to a full stream blocked";
      while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) readAll();
    }
  }

  int readEnd = -1;
  int writeEnd = -1;
};

TEST_P(DiagnosticLogTest, writesTheTagTheMessageAndALineFeed) {
  DiagnosticSink sink(writeEnd);
  const DiagnosticLog log("[Tag] ", sink);
  log("first");
  log("second");
  EXPECT_EQ(readAll(), "[Tag] first\n[Tag] second\n");
}

TEST_P(DiagnosticLogTest, aFullStreamDropsLinesAndSaysHowManyOnceItDrains) {
  DiagnosticSink sink(writeEnd);
  const DiagnosticLog log("[Tag] ", sink);
  fill();
  expectReturnsAtOnce([&] {
    for (int i = 0; i < 3; ++i) log("lost");
  });
  readAll();
  log("after");
  log("later");
  EXPECT_EQ(readAll(),
            "[Tag] 3 diagnostic lines dropped while standard error was full\n"
            "[Tag] after\n[Tag] later\n");
}

TEST_P(DiagnosticLogTest, aLongLineIsCutBetweenCharactersToOneWholeWrite) {
  DiagnosticSink sink(writeEnd);
  const DiagnosticLog log("[Tag] ", sink);
  std::string message;
  for (int i = 0; i < 3000; ++i) message += "\xC3\xA9";  // é
  log(message);
  log("next");
  const auto written = readAll();
  const auto firstEnd = written.find('\n');
  ASSERT_NE(firstEnd, std::string::npos);
  EXPECT_LE(firstEnd + 1, DiagnosticSink::kMaxLineBytes);
  const auto first = written.substr(0, firstEnd);
  EXPECT_TRUE(first.starts_with("[Tag] \xC3\xA9"));
  EXPECT_TRUE(first.ends_with("\xC3\xA9..."));
  EXPECT_EQ(written.substr(firstEnd + 1), "[Tag] next\n");
}

INSTANTIATE_TEST_SUITE_P(Streams, DiagnosticLogTest,
                         ::testing::Values(StreamKind::pipe, StreamKind::socket), caseName);

TEST(DiagnosticLog, theReportWaitsForRoomForTheLineAfterIt) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
  DiagnosticSink sink(fds[1]);
  const DiagnosticLog log("[Tag] ", sink);
  // Every page of the pipe taken, each with 100 bytes left: room for a short line, none for a
  // long one.
  const std::string block(4096 - 100, 'x');
  while (::write(fds[1], block.data(), block.size()) > 0) {
  }
  const std::string longMessage(400, 'm');
  log(longMessage);
  log(longMessage);  // the report would fit in the room left, the line after it would not
  std::string bytes;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  EXPECT_EQ(bytes.find("[Tag]"), std::string::npos) << "written into a full pipe";
  log("after");
  bytes.clear();
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  EXPECT_EQ(bytes, "[Tag] 2 diagnostic lines dropped while standard error was full\n[Tag] after\n");
  for (int fd : fds) ::close(fd);
}

TEST(NonBlockingDescription, leavesTheDescriptionThatOthersHoldBlocking) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  const int parentsCopy = ::dup(fds[1]);  // shares the description the pipe was made with
  ASSERT_TRUE(giveNonBlockingDescription(fds[1]));
  EXPECT_TRUE(::fcntl(fds[1], F_GETFL) & O_NONBLOCK);
  EXPECT_FALSE(::fcntl(parentsCopy, F_GETFL) & O_NONBLOCK);
  for (int fd : {fds[0], fds[1], parentsCopy}) ::close(fd);
}

}  // namespace
}  // namespace platform
