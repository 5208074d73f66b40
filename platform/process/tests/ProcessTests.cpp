/*
 * Starts real children, nearly all of them Perl one-liners, and checks their output, their end and
 * what they inherit. `ChildRun` brings two sources together on the main loop: the termination
 * handler posts the result from the reaping thread, and a LineReader delivers the output. `finish`
 * runs the loop until both are complete. Each test creates its VirtualMainLoop before a
 * `ChildRun`, whose constructor takes the loop's poster.
 */
#include "process/Process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "process/LineReader.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

const char* const kPerl = "/usr/bin/perl";

// How a child ended, as seen on the main thread after the handler's hop.
struct Ended {
  int status = 0;
  TerminationReason reason = TerminationReason::exit;
  bool onForeignThread = false;
};

// Runs `child` and collects its standard output lines and its end on the main loop.
class ChildRun {
 public:
  // The handler goes in here because Process refuses one after the launch. Status and reason are
  // copied on the reaping thread, so the posted function does not touch the process. It does use
  // `this`, so a launched run has to live until `finish` has seen the end.
  explicit ChildRun(std::shared_ptr<Process> child) : child_(std::move(child)) {
    child_->setTerminationHandler([this, poster = RunLoop::main().poster(),
                                   mainThread = std::this_thread::get_id()](Process& p) {
      const bool foreign = std::this_thread::get_id() != mainThread;
      poster.post([this, status = p.terminationStatus(), reason = p.terminationReason(), foreign] {
        ended_ = Ended{status, reason, foreign};
      });
    });
  }

  // The output can be taken only after a successful launch. Without a pipe the descriptor is not
  // valid, `reader_` stays null and `finish` waits for the child's end alone.
  std::optional<std::string> start() {
    auto error = child_->run();
    if (!error) {
      auto out = child_->takeStandardOutput();
      if (out.isValid())
        reader_ = std::make_unique<LineReader>(
            std::move(out), LineReader::Handlers{[this](std::string l) { lines_.push_back(l); },
                                                 [this] { outputEnded_ = true; }, nullptr});
    }
    return error;
  }

  // Waits for the end and for the whole output, if there is a pipe.
  bool finish() {
    // The two ends come from different threads in either order; stopping at the child's end could
    // miss lines still on their way.
    return RunLoop::main().runUntil([&] { return ended_ && (!reader_ || outputEnded_); });
  }

  Process& process() { return *child_; }
  const std::optional<Ended>& ended() const { return ended_; }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::shared_ptr<Process> child_;
  std::unique_ptr<LineReader> reader_;
  std::vector<std::string> lines_;
  bool outputEnded_ = false;
  std::optional<Ended> ended_;
};

// Puts "-e" and the program before `args`, which Perl then hands to the program in @ARGV.
// `perl("exit 0")` runs the executable with {"-e", "exit 0"}. Standard output is a pipe, so
// `finish` also waits for its end.
std::shared_ptr<Process> perl(const std::string& program, std::vector<std::string> args = {}) {
  std::vector<std::string> all{"-e", program};
  all.insert(all.end(), args.begin(), args.end());
  auto p = Process::create(kPerl, std::move(all));
  p->setStandardOutput(ChildStream::pipe);
  return p;
}

struct EndCase {
  const char* name;
  const char* program;
  int status;
  TerminationReason reason;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class ProcessEnd : public testing::TestWithParam<EndCase> {};

TEST_P(ProcessEnd, reportsStatusAndReasonThroughAHandlerOnAnotherThread) {
  VirtualMainLoop main;
  ChildRun run(perl(GetParam().program));
  ASSERT_EQ(run.start(), std::nullopt);
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.ended()->status, GetParam().status);
  EXPECT_EQ(run.ended()->reason, GetParam().reason);
  EXPECT_TRUE(run.ended()->onForeignThread);
  EXPECT_FALSE(run.process().isRunning());
  // The same status is asked of the object itself, which keeps it after the handler has run.
  EXPECT_EQ(run.process().terminationStatus(), GetParam().status);
}

// In the signal cases the child signals itself through `$$`. The sleep keeps it from exiting
// normally with 0 should the signal take a moment to arrive.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessEnd,
                         testing::Values(EndCase{"success", "exit 0", 0, TerminationReason::exit},
                                         EndCase{"failure", "exit 3", 3, TerminationReason::exit},
                                         EndCase{"killed", "kill 'KILL', $$; sleep 5", SIGKILL,
                                                 TerminationReason::uncaughtSignal},
                                         EndCase{"aborted", "kill 'ABRT', $$; sleep 5", SIGABRT,
                                                 TerminationReason::uncaughtSignal}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Process, passesArgumentsAndPipesStandardOutput) {
  VirtualMainLoop main;
  // One line per argument: "two words" would come out as two lines if it were split, and the empty
  // argument shows as an empty line.
  ChildRun run(perl("print qq($_\\n) for @ARGV", {"one", "two words", ""}));
  ASSERT_EQ(run.start(), std::nullopt);
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.lines(), (std::vector<std::string>{"one", "two words", ""}));
}

TEST(Process, terminateReturnsAtOnceAndTheChildEndsBySigterm) {
  VirtualMainLoop main;
  // `$| = 1` makes Perl flush after each print. Otherwise "up" would stay in its buffer during the
  // sleep, and the wait below would not see it.
  ChildRun run(perl("$| = 1; print qq(up\\n); sleep 30"));
  ASSERT_EQ(run.start(), std::nullopt);
  // The line proves that the program is running, so the signal meets Perl itself and not a child
  // still starting up.
  ASSERT_TRUE(main.loop().runUntil([&] { return !run.lines().empty(); }));
  run.process().terminate();
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.ended()->status, SIGTERM);
  EXPECT_EQ(run.ended()->reason, TerminationReason::uncaughtSignal);
  run.process().terminate();  // after the end: nothing to signal, nothing happens
}

TEST(Process, reapsEveryChildSoNoZombieStays) {
  VirtualMainLoop main;
  ChildRun run(perl("exit 0"));
  ASSERT_EQ(run.start(), std::nullopt);
  const pid_t pid = run.process().processIdentifier();
  ASSERT_TRUE(run.finish());
  // A zombie keeps its /proc entry until it is reaped, so a missing entry means that this has
  // happened.
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
  // With the child already reaped there is none left to wait for under this pid, which waitpid
  // reports as ECHILD.
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(Process, aFailedLaunchSaysWhyAndNeverCallsTheHandler) {
  VirtualMainLoop main;
  {
    ChildRun run(Process::create("/nonexistent/perl", {}));
    EXPECT_EQ(run.start(), "couldn't launch /nonexistent/perl: No such file or directory");
  }
  {
    // Perl exists and would start, so the text for EAGAIN can only come from the injected error.
    ScopedLaunchFailure outOfProcesses(EAGAIN);
    ChildRun run(perl("exit 0"));
    EXPECT_EQ(run.start(), "couldn't launch /usr/bin/perl: Resource temporarily unavailable");
  }
  main.loop().runUntilIdle();
  ChildRun afterwards(perl("exit 0"));
  EXPECT_EQ(afterwards.start(), std::nullopt) << "the injected failure outlived its scope";
  ASSERT_TRUE(afterwards.finish());
}

TEST(Process, childInheritsNoDescriptorOfTheParentBesidesItsStandardStreams) {
  VirtualMainLoop main;
  auto ours = makePipe();
  ASSERT_TRUE(ours);
  // The arguments are the numbers of the parent's two pipe ends; the child prints those it finds
  // open in its own /proc/self/fd. With neither open, the join is empty and a single empty line
  // comes out.
  ChildRun run(perl("print join(',', grep { -e qq(/proc/self/fd/$_) } @ARGV), qq(\\n)",
                    {std::to_string(ours->readEnd.get()), std::to_string(ours->writeEnd.get())}));
  ASSERT_EQ(run.start(), std::nullopt);
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.lines(), std::vector<std::string>{""});
}

TEST(Process, childStartsWithDefaultSignalDispositions) {
  VirtualMainLoop main;
  struct sigaction ignore {};
  // An ignored signal stays ignored across exec, unlike one with a handler, so without the reset
  // at launch the child would print IGNORE.
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);
  ChildRun run(perl("print defined $SIG{PIPE} ? $SIG{PIPE} : 'DEFAULT', qq(\\n)"));
  // The result is kept and asserted only after the old disposition is back, so that a failure does
  // not leave SIGPIPE ignored for later tests.
  const auto error = run.start();
  ::sigaction(SIGPIPE, &previous, nullptr);
  ASSERT_EQ(error, std::nullopt);
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.lines(), std::vector<std::string>{"DEFAULT"});
}

// Puts a pipe in place of one of this process's standard descriptors for the scope.
class ScopedStandardDescriptor {
 public:
  // The duplicate keeps the original stream open while `fd` points elsewhere.
  ScopedStandardDescriptor(int fd, int replacement) : fd_(fd), saved_(::dup(fd)) {
    ::dup2(replacement, fd_);
  }
  // Members are destroyed after this body, so the saved descriptor is still open when it is copied
  // back.
  ~ScopedStandardDescriptor() { ::dup2(saved_.get(), fd_); }

 private:
  int fd_;
  FileDescriptor saved_;
};

TEST(Process, standardStreamsGoToTheNullDeviceOrStayTheParents) {
  for (const auto stream : {ChildStream::inherited, ChildStream::nullDevice}) {
    const bool inherited = stream == ChildStream::inherited;
    SCOPED_TRACE(inherited ? "inherited" : "null device");
    VirtualMainLoop main;
    auto hostInput = makePipe();
    auto hostOutput = makePipe();
    ASSERT_TRUE(hostInput && hostOutput);
    ASSERT_EQ(::write(hostInput->writeEnd.get(), "host command\n", 13), 13);
    hostInput->writeEnd.reset();

    // Built without `perl`, which would make standard output a pipe; this test needs the stream
    // under test there.
    auto child = Process::create(
        kPerl, {"-e", "my $l = <STDIN>; print STDOUT defined $l ? qq(read $l) : qq(eof\\n)"});
    child->setStandardInput(stream);
    child->setStandardOutput(stream);
    ChildRun run(child);
    std::optional<std::string> error;
    {
      // The swap is needed only during the launch: the child gets its own copies, and the test's
      // streams are back before anything is asserted.
      ScopedStandardDescriptor input(STDIN_FILENO, hostInput->readEnd.get());
      ScopedStandardDescriptor output(STDOUT_FILENO, hostOutput->writeEnd.get());
      error = run.start();
    }
    // Closes the parent's last copy of the write end. In the null-device case nobody writes to
    // this pipe, and the read below would otherwise block instead of returning 0.
    hostOutput->writeEnd.reset();
    ASSERT_EQ(error, std::nullopt);
    ASSERT_TRUE(run.finish());
    std::string seen(64, '\0');
    const auto n = ::read(hostOutput->readEnd.get(), seen.data(), seen.size());
    // A failed read gives -1, which is raised to 0 before the cast. The inherited case reads the
    // 18 bytes of "read host command\n"; in the other, "eof" went to /dev/null and `seen` is
    // empty.
    seen.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    EXPECT_EQ(seen, inherited ? "read host command\n" : "");
  }
}

TEST(Process, readsAGivenFileAsStandardInputFromItsOffset) {
  VirtualMainLoop main;
  FileDescriptor file(::memfd_create("input", MFD_CLOEXEC));
  ASSERT_TRUE(file.isValid());
  ASSERT_EQ(::write(file.get(), "skipped\nread me\n", 16), 16);
  // "skipped\n" takes 8 bytes, so the offset now stands at "read me". A duplicated descriptor
  // shares its file's offset, so the child starts reading there.
  ASSERT_EQ(::lseek(file.get(), 8, SEEK_SET), 8);
  ChildRun run(perl("print while <STDIN>"));
  // Has to come before `start`, since Process refuses new settings once launched.
  run.process().setStandardInput(std::move(file));
  ASSERT_EQ(run.start(), std::nullopt);
  ASSERT_TRUE(run.finish());
  EXPECT_EQ(run.lines(), std::vector<std::string>{"read me"});
}

}  // namespace
}  // namespace platform
