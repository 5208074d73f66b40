/*
 * Launches one child with posix_spawn and follows it until it is reaped. The setters only record
 * choices; `run` uses the object up, `spawn` turns the choices into file actions and attributes,
 * and a detached thread then waits in `reap`. That thread and the callers share the pid, the
 * running flag and the result under `mutex_`. `signal` sends only while `running_` is set, and
 * `reap` clears it in the same locked section that reaps the child. Waiters are woken next, and
 * the termination handler runs last, without the lock.
 */
#include "process/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "runloop/Check.h"

extern char** environ;

namespace platform {
namespace {

// Zero lets launches go ahead; any other value is the errno that `run` reports without calling
// `spawn`.
std::atomic<int> injectedLaunchError{0};

std::string launchFailure(const std::filesystem::path& executable, int errorNumber) {
  return "couldn't launch " + executable.string() + ": " + systemErrorDescription(errorNumber);
}

// posix_spawn's attributes and file actions, released on every path out of `spawn`.
class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawnattr_init(&attributes_);
    ::posix_spawn_file_actions_init(&actions_);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawnattr_t* attributes() { return &attributes_; }
  posix_spawn_file_actions_t* actions() { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

std::shared_ptr<Process> Process::create(std::filesystem::path executable,
                                         std::vector<std::string> arguments) {
  return std::shared_ptr<Process>(new Process(std::move(executable), std::move(arguments)));
}

Process::Process(std::filesystem::path executable, std::vector<std::string> arguments)
    : executable_(std::move(executable)), arguments_(std::move(arguments)) {}

void Process::setStandardInput(ChildStream stream) {
  PLATFORM_CHECK(!launched_ && stream != ChildStream::pipe);
  stdin_ = stream;
  // Drops a file given earlier, which `spawn` would otherwise still duplicate onto the child's
  // descriptor 0.
  inputFile_.reset();
}

void Process::setStandardInput(FileDescriptor file) {
  PLATFORM_CHECK(!launched_ && file.isValid());
  // Takes back an earlier `nullDevice`: its open would be added after the file's dup2 and, as file
  // actions run in order, would replace the file.
  stdin_ = ChildStream::inherited;
  inputFile_ = std::move(file);
}

void Process::setStandardOutput(ChildStream stream) {
  PLATFORM_CHECK(!launched_);
  stdout_ = stream;
}

void Process::setStandardError(ChildStream stream) {
  PLATFORM_CHECK(!launched_ && stream != ChildStream::pipe);
  stderr_ = stream;
}

void Process::setTerminationHandler(TerminationHandler handler) {
  PLATFORM_CHECK(!launched_);
  onTermination_ = std::move(handler);
}

void Process::setLeadsProcessGroup() {
  PLATFORM_CHECK(!launched_);
  leadsGroup_ = true;
}

std::optional<std::string> Process::run() {
  PLATFORM_CHECK(!launched_);  // a process object runs once
  // Set before the attempt, so a failed launch uses the object up as well.
  launched_ = true;
  if (const int injected = injectedLaunchError.load(); injected != 0)
    return launchFailure(executable_, injected);
  return spawn();
}

std::optional<std::string> Process::spawn() {
  SpawnSetup setup;
  std::optional<PipeEnds> output;
  if (stdout_ == ChildStream::pipe) {
    output = makePipe();
    // errno is read as an argument, before `launchFailure` builds strings that could change it.
    if (!output) return launchFailure(executable_, errno);
    ::posix_spawn_file_actions_adddup2(setup.actions(), output->writeEnd.get(), STDOUT_FILENO);
  }
  // The duplicate is not close-on-exec, unlike the file's own descriptor.
  if (inputFile_.isValid())
    ::posix_spawn_file_actions_adddup2(setup.actions(), inputFile_.get(), STDIN_FILENO);
  // An inherited stream gets no action and so keeps the parent's descriptor. No descriptor gets
  // two actions: a pipe is not `nullDevice`, and a given input file leaves `stdin_` inherited.
  const auto toNullDevice = [&](ChildStream stream, int fd, int flags) {
    if (stream == ChildStream::nullDevice)
      ::posix_spawn_file_actions_addopen(setup.actions(), fd, "/dev/null", flags, 0);
  };
  toNullDevice(stdin_, STDIN_FILENO, O_RDONLY);
  toNullDevice(stdout_, STDOUT_FILENO, O_WRONLY);
  toNullDevice(stderr_, STDERR_FILENO, O_WRONLY);

  // A parent that ignores SIGPIPE, or blocks signals on this thread, must not pass that on.
  sigset_t defaults;
  ::sigfillset(&defaults);
  ::sigdelset(&defaults, SIGKILL);
  ::sigdelset(&defaults, SIGSTOP);
  sigset_t noneBlocked;
  ::sigemptyset(&noneBlocked);
  ::posix_spawnattr_setsigdefault(setup.attributes(), &defaults);
  ::posix_spawnattr_setsigmask(setup.attributes(), &noneBlocked);
  // The attribute setters only store values; posix_spawn applies just those whose flag is set
  // here.
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (leadsGroup_) {
    ::posix_spawnattr_setpgroup(setup.attributes(), 0);  // a group numbered after the child
    flags |= POSIX_SPAWN_SETPGROUP;
  }
  ::posix_spawnattr_setflags(setup.attributes(), flags);

  std::vector<std::string> argvStorage;
  argvStorage.push_back(executable_.string());
  argvStorage.insert(argvStorage.end(), arguments_.begin(), arguments_.end());
  // The pointers lead into `argvStorage`, so it must be complete first: a later push_back could
  // move the strings. Arguments {"-e", "exit 0"} give the path, "-e", "exit 0" and the closing
  // null.
  std::vector<char*> argv;
  for (auto& arg : argvStorage) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, argvStorage.front().c_str(), setup.actions(),
                                  setup.attributes(), argv.data(), environ);
  // posix_spawn returns the error number instead of setting errno. Returning here starts no
  // reaping thread, so the handler is not called.
  if (error != 0) return launchFailure(executable_, error);

  {
    // Done before the thread starts, so `reap` can read `pid_` without the lock: nothing changes
    // it afterwards.
    std::lock_guard lock(mutex_);
    pid_ = pid;
    running_ = true;
  }
  if (output) outputReadEnd_ = std::move(output->readEnd);  // our copy of the write end closes
  inputFile_.reset();                                       // the child holds its own
  // The captured pointer keeps the object alive until `reap` returns, the handler included.
  // `shared_from_this` needs a shared owner, which `create` provides.
  std::thread([self = shared_from_this()] { self->reap(); }).detach();
  return std::nullopt;
}

void Process::reap() {
  // Wait without reaping first: until the child is reaped its pid cannot be reused, so a
  // `terminate` that finds it still running signals this child and no other.
  siginfo_t info{};
  int waited;
  do {
    waited = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
  } while (waited != 0 && errno == EINTR);  // interrupted waits are retried, as POSIX allows
  {
    // Held across the reaping too, so a concurrent `signal` either reaches the unreaped child or
    // finds `running_` false. The child has already ended by now, so waitpid has nothing long to
    // wait for.
    std::lock_guard lock(mutex_);
    // Still unreaped, so the group's number is still ours.
    if (leadsGroup_ && endRequested_) ::kill(-pid_, SIGKILL);
    int status = 0;
    pid_t reaped;
    do {
      reaped = ::waitpid(pid_, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid_ && WIFSIGNALED(status)) {
      status_ = WTERMSIG(status);
      reason_ = TerminationReason::uncaughtSignal;
    } else if (reaped == pid_) {
      // `reason_` keeps its initial `exit` here: "exit 3" gives status 3 and `exit`, while death
      // by SIGTERM takes the branch above and gives 15 and `uncaughtSignal`.
      status_ = WEXITSTATUS(status);
    } else {
      status_ = -1;  // someone else reaped it (SIGCHLD ignored): the status is lost
    }
    running_ = false;
  }
  ended_.notify_all();
  // Called unlocked, because the handler may ask for `terminationStatus`, which takes the same
  // mutex. Moving it into a local releases its captures once it has run, even if they hold this
  // object.
  if (auto handler = std::move(onTermination_)) handler(*this);
}

FileDescriptor Process::takeStandardOutput() {
  return std::move(outputReadEnd_);
}

pid_t Process::processIdentifier() const {
  std::lock_guard lock(mutex_);
  return pid_;
}

bool Process::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void Process::terminate() {
  signal(SIGTERM);
}

void Process::kill() {
  signal(SIGKILL);
}

void Process::signal(int number) {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  // Set for SIGTERM as well as SIGKILL; it makes `reap` kill what is left of the group. A negative
  // pid below addresses the group: child 4321 is signalled as -4321.
  endRequested_ = true;
  ::kill(leadsGroup_ ? -pid_ : pid_, number);
}

bool Process::waitUntilExit(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The condition is checked before sleeping, so this returns true at once if nothing is running,
  // also before a launch. True does not mean that the handler has finished, since waiters are
  // woken before it is called.
  return ended_.wait_for(lock, limit, [this] { return !running_; });
}

int Process::terminationStatus() const {
  std::lock_guard lock(mutex_);
  return status_;
}

TerminationReason Process::terminationReason() const {
  std::lock_guard lock(mutex_);
  return reason_;
}

// Keeps the value it replaces, so nested scopes restore the outer one's error and the outermost
// restores zero.
ScopedLaunchFailure::ScopedLaunchFailure(int errorNumber)
    : previous_(injectedLaunchError.exchange(errorNumber)) {}

ScopedLaunchFailure::~ScopedLaunchFailure() {
  injectedLaunchError.store(previous_);
}

}  // namespace platform
