#include "process/LineReader.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <cstdint>

#include "runloop/Check.h"
#include "runloop/RunLoop.h"

namespace platform {

// What the reading thread hands to the main loop; shared so that a queued block outlives a
// reader that its predecessor destroyed.
struct LineReader::Delivery {
  Handlers handlers;
  bool cancelled = false;  // main thread only
  LoopPoster poster;
};

LineReader::LineReader(FileDescriptor input, Handlers handlers)
    : delivery_(std::make_shared<Delivery>(
          Delivery{std::move(handlers), false, RunLoop::main().poster()})),
      input_(std::move(input)),
      wake_(::eventfd(0, EFD_CLOEXEC)) {
  PLATFORM_CHECK(wake_.isValid());
  thread_ = std::thread([this, in = input_.get(), wake = wake_.get()] { readLoop(in, wake); });
}

LineReader::~LineReader() {
  cancel();
  thread_.join();
}

void LineReader::cancel() {
  delivery_->cancelled = true;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
}

void LineReader::readLoop(int input, int wake) {
  const auto deliver = [delivery = delivery_](auto call) {
    delivery->poster.post([delivery, call = std::move(call)]() mutable {
      if (!delivery->cancelled) call(delivery->handlers);
    });
  };
  const auto deliverLine = [&](std::string line) {
    deliver([line = std::move(line)](Handlers& h) mutable {
      if (h.onLine) h.onLine(std::move(line));
    });
  };

  std::string line;
  bool afterCR = false;  // a LF right after a CR belongs to the same line break
  char buffer[64 * 1024];
  for (;;) {
    pollfd fds[2] = {{input, POLLIN, 0}, {wake, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;  // interrupted polls are retried, as POSIX allows
      const auto error = systemErrorDescription(errno);
      deliver([error](Handlers& h) {
        if (h.onError) h.onError(error);
      });
      return;
    }
    if (fds[1].revents != 0) return;  // cancelled: nothing more is wanted
    const auto count = ::read(input, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      const auto error = systemErrorDescription(errno);
      deliver([error](Handlers& h) {
        if (h.onError) h.onError(error);
      });
      return;
    }
    if (count == 0) {
      if (!line.empty()) deliverLine(std::move(line));
      deliver([](Handlers& h) {
        if (h.onEnd) h.onEnd();
      });
      return;
    }
    for (const char c : std::string_view(buffer, static_cast<std::size_t>(count))) {
      if (afterCR && c == '\n') {
        afterCR = false;
        continue;
      }
      afterCR = c == '\r';
      if (c == '\n' || c == '\r') {
        deliverLine(std::exchange(line, {}));
      } else {
        line.push_back(c);
      }
    }
  }
}

}  // namespace platform
