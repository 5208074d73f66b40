#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>

#include "process/Process.h"
#include "services/tests/NowPlayingFixture.h"

namespace brimlet::testing_support {
namespace {

// The stand-in adapter itself: it must not take the host's input nor outlive its parent.
using AdapterStandIn = NowPlayingFixture;

// What a child printed, and how it ended.
struct ChildOutcome {
  std::vector<std::string> lines;
  bool ended = false;
  // Stays -1 until the child has ended, so it cannot pass for an exit status of 0.
  int status = -1;
};

// `run` is captured by reference and filled in later from the loop, so it must outlive the child's
// callbacks. The caller also owns `reader` and keeps it for as long as it wants lines.
std::shared_ptr<platform::Process> launch(platform::RunLoop& loop, ChildOutcome& run,
                                          std::vector<std::string> args,
                                          std::unique_ptr<platform::LineReader>& reader) {
  auto child = platform::Process::create("/usr/bin/perl", std::move(args));
  child->setStandardOutput(platform::ChildStream::pipe);
  child->setTerminationHandler([&run, poster = loop.poster()](platform::Process& p) {
    // The status is read here, so the posted task does not need the process object.
    poster.post([&run, status = p.terminationStatus()] {
      run.ended = true;
      run.status = status;
    });
  });
  EXPECT_EQ(child->run(), std::nullopt);
  reader = std::make_unique<platform::LineReader>(
      child->takeStandardOutput(),
      platform::LineReader::Handlers{[&run](std::string l) { run.lines.push_back(l); }, nullptr,
                                     nullptr});
  return child;
}

// Puts `replacement` in place of this process's standard input for the scope.
class ScopedStandardInput {
 public:
  // The child takes over descriptor 0 when it is launched, so the scope has to cover only the
  // launch.
  explicit ScopedStandardInput(int replacement) : saved_(::dup(STDIN_FILENO)) {
    ::dup2(replacement, STDIN_FILENO);
  }
  ~ScopedStandardInput() { ::dup2(saved_.get(), STDIN_FILENO); }

 private:
  platform::FileDescriptor saved_;
};

TEST_F(AdapterStandIn, endsSoonAfterTheProcessThatStartedItIsGone) {
  scenario({"ignore-term", "hold"});
  ChildOutcome run;
  std::unique_ptr<platform::LineReader> reader;
  auto release = platform::makePipe();
  ASSERT_TRUE(release);
  {
    // A parent that starts the adapter and goes once its standard input ends.
    ScopedStandardInput parentInput(release->readEnd.get());
    launch(loop(), run,
           {"-e", "my $pid = fork // die; exec @ARGV if !$pid; $| = 1; print qq($pid\\n); <STDIN>",
            "/usr/bin/perl", script().string(), framework().string(), "stream"},
           reader);
  }
  ASSERT_TRUE(waitForInvocations(1)) << "the adapter did not start";
  // Closing the write end gives the parent end of file, so it exits and orphans the adapter.
  release->writeEnd.reset();
  ASSERT_TRUE(waitFor([&] { return run.ended && !run.lines.empty(); }));
  const pid_t adapter = std::stoi(run.lines[0]);
  EXPECT_EQ(adapter, invocations()[0].pid);
  // The adapter is a grandchild, which waitpid() cannot wait for. A pidfd polls readable once its
  // process ends; the poll below allows 5000 ms.
  platform::FileDescriptor watch(static_cast<int>(::syscall(SYS_pidfd_open, adapter, 0)));
  ASSERT_TRUE(watch.isValid());
  pollfd fd{watch.get(), POLLIN, 0};
  EXPECT_EQ(::poll(&fd, 1, 5000), 1) << "the orphaned adapter kept running";
}

TEST_F(AdapterStandIn, neverReadsItsStandardInput) {
  scenario({R"(line {"payload":{}})", "exit 0"});
  auto input = platform::makePipe();
  ASSERT_TRUE(input);
  const std::string command = "{\"type\":\"activate\"}\n";
  ASSERT_EQ(::write(input->writeEnd.get(), command.data(), command.size()),
            static_cast<ssize_t>(command.size()));
  ChildOutcome run;
  std::unique_ptr<platform::LineReader> reader;
  {
    ScopedStandardInput hostInput(input->readEnd.get());
    launch(loop(), run, {script().string(), framework().string(), "stream"}, reader);
  }
  ASSERT_TRUE(waitFor([&] { return run.ended; }));
  EXPECT_EQ(run.status, 0);
  ::fcntl(input->readEnd.get(), F_SETFL, O_NONBLOCK);
  std::string left(64, '\0');
  // The write end is still open, so a blocking read of a drained pipe would hang. With O_NONBLOCK
  // it returns -1 instead, and the next assertion reports it.
  const auto n = ::read(input->readEnd.get(), left.data(), left.size());
  ASSERT_GT(n, 0);
  left.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(left, command);
}

}  // namespace
}  // namespace brimlet::testing_support
