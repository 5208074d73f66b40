/*
 * Exercises the readability handler, descriptor ownership and whole writes of FileHandle against
 * real pipes. Each test builds its own Pipe, wraps one or both ends in a FileHandle, and closes,
 * fills or drains the pipe to provoke the behaviour it checks. Handles that borrow leave closing
 * to Pipe, so a test that closes an end itself also sets its entry in fds to -1. Two tests change
 * process-wide signal handling and put the previous handler back afterwards.
 */
#include "io/FileHandle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <future>
#include <string>
#include <thread>

namespace platform {
namespace {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  int readEnd() const { return fds[0]; }
  int writeEnd() const { return fds[1]; }
  void closeWriteEnd() {
    ::close(fds[1]);
    fds[1] = -1;
  }
};

// Stops early at end of file or on an error, so the result may hold fewer than `size` bytes and
// the caller has to compare it.
std::string readExactly(int fd, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes.data() + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

TEST(FileHandle, handlerSeesEveryByteThenTheEndAndMayRemoveItself) {
  Pipe pipe;
  FileHandle handle(pipe.readEnd(), FileHandle::Ownership::borrowed);
  std::string received;  // reader thread until `ended` is set
  std::promise<void> ended;
  handle.setReadabilityHandler([&](FileHandle& h) {
    auto bytes = h.availableData();
    if (!bytes.empty()) return received.append(bytes), void();
    // Removal from inside cannot join its own thread, so the handler object stays alive and
    // `ended` can still be used after this call.
    h.setReadabilityHandler(nullptr);
    ended.set_value();
  });
  FileHandle writer(pipe.writeEnd(), FileHandle::Ownership::borrowed);
  EXPECT_FALSE(writer.write("first ").value());
  EXPECT_FALSE(writer.write("second").value());
  pipe.closeWriteEnd();
  ended.get_future().wait();
  EXPECT_EQ(received, "first second");
}

TEST(FileHandle, removingTheHandlerFromOutsideEndsAWaitingReader) {
  Pipe pipe;
  FileHandle handle(pipe.readEnd(), FileHandle::Ownership::borrowed);
  std::atomic<int> calls{0};
  handle.setReadabilityHandler([&](FileHandle& h) {
    h.availableData();
    ++calls;
  });
  handle.setReadabilityHandler(nullptr);  // returns although no input ever came
  ASSERT_EQ(::write(pipe.writeEnd(), "late", 4), 4);
  EXPECT_EQ(readExactly(pipe.readEnd(), 4), "late");
  EXPECT_EQ(calls.load(), 0);
}

TEST(FileHandle, ownedDescriptorIsClosedWithTheHandle) {
  Pipe pipe;
  { FileHandle handle(pipe.writeEnd(), FileHandle::Ownership::owned); }
  // The handle has closed this number; clearing it keeps ~Pipe from closing it a second time.
  pipe.fds[1] = -1;
  char byte;
  EXPECT_EQ(::read(pipe.readEnd(), &byte, 1), 0);  // end of file: no writer is left
}

TEST(FileHandle, writeDeliversMegabytesWholeThroughPartialAndInterruptedWrites) {
  // A handler without SA_RESTART makes each signal cut a blocked write short or interrupt it.
  static std::atomic<int> signals{0};
  struct sigaction action = {};
  action.sa_handler = [](int) { ++signals; };
  struct sigaction previous = {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

  Pipe pipe;
  std::string payload(8 << 20, '\0');
  // The pattern repeats every 251 bytes, which does not divide the 16384-byte chunk, so a lost or
  // repeated chunk would shift it and fail the comparison.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 131 % 251);
  std::error_code result;
  std::atomic<bool> writing{true};
  std::promise<pthread_t> writerThread;
  std::thread writer([&] {
    writerThread.set_value(::pthread_self());
    result = FileHandle(pipe.writeEnd(), FileHandle::Ownership::borrowed).write(payload);
    writing = false;
  });
  const pthread_t target = writerThread.get_future().get();
  std::string received;
  char chunk[16384];
  while (received.size() < payload.size()) {
    // The thread is joined only after this loop, so its id stays valid here even if it has just
    // finished writing.
    if (writing) ::pthread_kill(target, SIGUSR1);
    const ssize_t n = ::read(pipe.readEnd(), chunk, sizeof chunk);
    if (n <= 0) break;
    received.append(chunk, static_cast<std::size_t>(n));
  }
  writer.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_FALSE(result) << result.message();
  EXPECT_TRUE(received == payload);
  EXPECT_GT(signals.load(), 0);
}

TEST(FileHandle, writeToAClosedPipeReportsBrokenPipe) {
  // By default SIGPIPE would end the process before write could return its error.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  Pipe pipe;
  ::close(pipe.fds[0]);
  pipe.fds[0] = -1;
  const auto error = FileHandle(pipe.writeEnd(), FileHandle::Ownership::borrowed).write("x\n");
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(error, std::errc::broken_pipe);
  EXPECT_EQ(error.message(), "Broken pipe");
}

}  // namespace
}  // namespace platform
