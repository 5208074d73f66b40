#include "core/StdioBridge.h"

#include <csignal>
#include <string>
#include <utility>

#include "core/EventEncoder.h"
#include "runloop/Check.h"

namespace brimlet {

StdioStreams StdioStreams::standard() {
  // Not owned: the process's standard error sink lives for the whole run.
  return {platform::FileHandle::standardInput(), platform::FileHandle::standardOutput(),
          std::shared_ptr<platform::DiagnosticSink>(std::shared_ptr<void>(),
                                                    &platform::DiagnosticSink::standardError())};
}

StdioBridge::StdioBridge(platform::WeakPtr<StdioBridgeDelegate> delegate, StdioStreams streams)
    : delegate_(std::move(delegate)),
      mainLoop_(platform::RunLoop::main()),
      streams_(std::move(streams)),
      log_("[Brimlet] ", *streams_.error) {
  PLATFORM_CHECK(mainLoop_.isMainThread());
  // A host that closes our standard output must cost it events, not end the helper.
  std::signal(SIGPIPE, SIG_IGN);
}

StdioBridge::~StdioBridge() {
  stop();
}

void StdioBridge::start() {
  PLATFORM_CHECK(mainLoop_.isMainThread());
  streams_.input->setReadabilityHandler([this](platform::FileHandle& input) {
    waitForRoomInOutput();
    if (!stopped_.load()) consume(input.availableData());
  });
}

void StdioBridge::stop() {
  // A reader that waits for room in the output is woken first, so that removing the handler,
  // which waits for a running handler call, does not wait for the host.
  stopped_.store(true);
  progressed();
  streams_.input->setReadabilityHandler(nullptr);
}

void StdioBridge::consume(std::string_view bytes) {
  if (bytes.empty()) {
    stop();
    postToDelegate([](StdioBridgeDelegate& delegate, StdioBridge& self) {
      delegate.stdioBridgeInputDidClose(self);
    });
    return;
  }
  for (auto& outcome : reader_.consume(bytes)) {
    if (auto* undecodable = std::get_if<UndecodableLine>(&outcome)) {
      log("failed to decode command: " + undecodable->shown);
      continue;
    }
    if (auto* overlong = std::get_if<OverlongLine>(&outcome)) {
      log("skipped a command line longer than " + std::to_string(overlong->limit) + " bytes");
      continue;
    }
    pendingCommands_.fetch_add(1);
    postToDelegate([command = std::move(std::get<IncomingCommand>(outcome))](
                       StdioBridgeDelegate& delegate, StdioBridge& self) {
      // Counted off before the delegate runs: the delegate may end the bridge.
      self.pendingCommands_.fetch_sub(1);
      self.progressed();
      delegate.stdioBridgeDidReceive(self, command);
    });
  }
}

void StdioBridge::waitForRoomInOutput() {
  for (;;) {
    // Read before the check: a write that lands in between moves it, and the wait returns.
    const auto seen = outputProgress_.load();
    if (stopped_.load() || (queuedOutputBytes_.load() <= kReadingPauseBytes &&
                            pendingCommands_.load() <= kMaxPendingCommands))
      break;
    readingPaused_.store(true);
    outputProgress_.wait(seen);
  }
  readingPaused_.store(false);
}

template <class Call>
void StdioBridge::postToDelegate(Call call) {
  // Runs only while both the bridge and its delegate still exist.
  mainLoop_.post([weak = weakFactory_.weak(), call = std::move(call)] {
    StdioBridge* self = weak.get();
    if (!self) return;
    if (StdioBridgeDelegate* delegate = self->delegate_.get()) call(*delegate, *self);
  });
}

namespace {

// About the length of the event's line: its texts and room for the keys and the rest.
std::size_t estimatedLineLength(const OutgoingEvent& event) {
  std::size_t length = 128;
  for (const auto* text :
       {&event.sessionId, &event.taskId, &event.prompt, &event.chunk, &event.message})
    if (*text) length += (*text)->size();
  return length;
}

}  // namespace

void StdioBridge::send(OutgoingEvent event) {
  const std::size_t weight = estimatedLineLength(event);
  // An "audioLevel" follows its "audioChunk" and goes where the chunk went: a host that hears
  // a level must also have had its audio.
  if (event.type == HelperEventType::audioLevel && droppedAudioChunk_.exchange(false)) return;
  const bool isChunk = event.type == HelperEventType::audioChunk;
  // A chunk is taken only while its level (the same event without the audio) fits after it.
  const std::size_t needed = isChunk && event.chunk ? 2 * weight - event.chunk->size() : weight;
  const bool fits = queuedOutputBytes_.load() + needed <= kQueuedOutputLimit;
  if (isChunk) droppedAudioChunk_.store(!fits);
  if (!fits) {
    if (!droppingEvents_.exchange(true))
      log("stdout is not being read: dropping events until the host reads again");
    return;
  }
  queuedOutputBytes_.fetch_add(weight);
  outputQueue_.async([this, weight, event = std::move(event)] { write(event, weight); });
}

void StdioBridge::write(const OutgoingEvent& event, std::size_t weight) {
  if (auto line = encodeEvent(event)) {  // a level that is not a finite number has no JSON form
    *line += '\n';
    if (const auto error = streams_.output->write(*line))
      log("stdout write failed: " + error.message());
  }
  if (queuedOutputBytes_.fetch_sub(weight) - weight <= kReadingPauseBytes)
    droppingEvents_.store(false);
  progressed();
}

void StdioBridge::progressed() {
  outputProgress_.fetch_add(1);
  outputProgress_.notify_all();
}

void StdioBridge::log(std::string_view message) {
  log_(message);
}

void StdioBridge::drainOutput() {
  outputQueue_.drain();
}

bool StdioBridge::drainOutput(std::chrono::milliseconds stallLimit) {
  auto written = outputProgress_.load();
  while (!outputQueue_.drain(stallLimit)) {
    const auto now = outputProgress_.load();
    if (now == written) return false;
    written = now;
  }
  return true;
}

}  // namespace brimlet
