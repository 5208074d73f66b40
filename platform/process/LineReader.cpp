#include "process/LineReader.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "runloop/Check.h"
#include "runloop/RunLoop.h"

namespace platform {

// What the reading thread hands to the main loop; shared so that a queued block outlives a
// reader that its predecessor destroyed.
struct LineReader::Delivery {
  Delivery(Handlers h, Limits l, LoopPoster p)
      : handlers(std::move(h)), limits(std::move(l)), poster(std::move(p)) {}
  Handlers handlers;
  const Limits limits;
  bool cancelled = false;  // main thread only
  LoopPoster poster;
  // Bytes of lines handed over and not yet handled, and whether the reader should stop
  // waiting for them; under the mutex.
  std::mutex mutex;
  std::condition_variable handled;
  std::size_t pendingBytes = 0;
  bool ending = false;
};

namespace {
// What a line costs while it waits: its bytes and the block that carries it.
constexpr std::size_t kLineOverhead = 64;
}  // namespace

LineReader::LineReader(FileDescriptor input, Handlers handlers, Limits limits)
    : delivery_(std::make_shared<Delivery>(std::move(handlers), std::move(limits),
                                           RunLoop::main().poster())),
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
  {
    std::lock_guard lock(delivery_->mutex);
    delivery_->ending = true;
  }
  delivery_->handled.notify_all();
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
    const std::size_t weight = line.size() + kLineOverhead;
    {
      std::lock_guard lock(delivery_->mutex);
      delivery_->pendingBytes += weight;
    }
    std::function<void()> handle;
    if (const auto& prepare = delivery_->handlers.prepareLine) {
      handle = prepare(std::move(line));
    } else {
      handle = [delivery = delivery_, line = std::move(line)]() mutable {
        if (delivery->handlers.onLine) delivery->handlers.onLine(std::move(line));
      };
    }
    delivery_->poster.post([delivery = delivery_, weight, handle = std::move(handle)] {
      {
        std::lock_guard lock(delivery->mutex);
        delivery->pendingBytes -= weight;
      }
      delivery->handled.notify_all();
      if (!delivery->cancelled && handle) handle();
    });
  };
  // False once cancelled while waiting.
  const auto waitForRoom = [&] {
    std::unique_lock lock(delivery_->mutex);
    waiting_.store(true);
    delivery_->handled.wait(lock, [&] {
      return delivery_->ending || delivery_->pendingBytes <= delivery_->limits.maxPendingBytes;
    });
    waiting_.store(false);
    return !delivery_->ending;
  };

  std::string line;
  std::size_t skipped = 0;  // bytes of an over-long line so far, which are not kept
  const auto append = [&](std::string_view piece) {
    if (skipped == 0 && line.size() + piece.size() <= delivery_->limits.maxLineLength) {
      line.append(piece);
      return;
    }
    skipped += line.size() + piece.size();
    std::string().swap(line);
  };
  const auto endLine = [&] {
    if (skipped == 0) return deliverLine(std::exchange(line, {}));
    delivery_->poster.post([delivery = delivery_, length = std::exchange(skipped, 0)] {
      if (!delivery->cancelled && delivery->limits.onOverlongLine)
        delivery->limits.onOverlongLine(length);
    });
  };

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
      if (!line.empty() || skipped != 0) endLine();
      deliver([](Handlers& h) {
        if (h.onEnd) h.onEnd();
      });
      return;
    }
    std::string_view chunk(buffer, static_cast<std::size_t>(count));
    if (afterCR && chunk.front() == '\n') chunk.remove_prefix(1);
    afterCR = false;
    for (auto end = chunk.find_first_of("\r\n"); end != std::string_view::npos;
         end = chunk.find_first_of("\r\n")) {
      append(chunk.substr(0, end));
      endLine();
      const bool crlf = chunk[end] == '\r' && end + 1 < chunk.size() && chunk[end + 1] == '\n';
      afterCR = chunk[end] == '\r' && end + 1 == chunk.size();
      chunk.remove_prefix(end + (crlf ? 2 : 1));
    }
    append(chunk);
    if (!waitForRoom()) return;
  }
}

}  // namespace platform
