#include "io/SignalSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "runloop/Check.h"
#include "runloop/RunLoop.h"

namespace platform {
namespace {

// The write end of the installed source's pipe; what the signal handler writes to.
std::atomic<int> wakeFd{-1};

void onSignal(int number) {
  const int savedErrno = errno;  // the interrupted code may be about to read it
  const auto byte = static_cast<unsigned char>(number);
  // Non-blocking: with the pipe full, signals are waiting to be handled anyway.
  [[maybe_unused]] const auto written = ::write(wakeFd.load(), &byte, 1);
  errno = savedErrno;
}

}  // namespace

struct SignalSource::Installed {
  std::vector<int> signals;
  std::vector<struct sigaction> previous;
  int writeEnd = -1;

  ~Installed() {
    for (std::size_t i = 0; i < signals.size(); ++i) ::sigaction(signals[i], &previous[i], nullptr);
    wakeFd.store(-1);
    ::close(writeEnd);
  }
};

SignalSource::SignalSource(std::vector<int> signals, Handler handler)
    : handler_(std::move(handler)) {
  PLATFORM_CHECK(RunLoop::main().isMainThread());
  int fds[2];
  PLATFORM_CHECK(::pipe2(fds, O_CLOEXEC) == 0);
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  int none = -1;
  PLATFORM_CHECK(wakeFd.compare_exchange_strong(none, fds[1]));  // one source at a time
  reader_ = std::make_unique<FileHandle>(fds[0], FileHandle::Ownership::owned);
  reader_->setReadabilityHandler(
      [poster = RunLoop::main().poster(), weak = weakFactory_.weak()](FileHandle& pipe) {
        const auto numbers = pipe.availableData();
        if (numbers.empty()) return pipe.setReadabilityHandler(nullptr);
        for (const unsigned char number : numbers)
          poster.post([weak, number] {
            if (auto* self = weak.get()) self->handler_(number);
          });
      });
  installed_ = std::make_unique<Installed>();
  installed_->writeEnd = fds[1];
  installed_->signals = std::move(signals);
  for (const int number : installed_->signals) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    // Restarted, so a signal costs no other code an EINTR that it might not retry.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    ::sigaction(number, &action, &previous);
    installed_->previous.push_back(previous);
  }
}

SignalSource::~SignalSource() {
  installed_.reset();  // no signal reaches the pipe from here on
  reader_.reset();
}

}  // namespace platform
