#include "core/StdioBridge.h"

#include <csignal>
#include <string>
#include <utility>

#include "core/EventEncoder.h"
#include "runloop/Check.h"

namespace brimlet {

StdioStreams StdioStreams::standard() {
  return {platform::FileHandle::standardInput(), platform::FileHandle::standardOutput(),
          platform::FileHandle::standardError()};
}

StdioBridge::StdioBridge(platform::WeakPtr<StdioBridgeDelegate> delegate, StdioStreams streams)
    : delegate_(std::move(delegate)),
      mainLoop_(platform::RunLoop::main()),
      streams_(std::move(streams)) {
  PLATFORM_CHECK(mainLoop_.isMainThread());
  // A host that closes our standard output must cost it events, not end the helper.
  std::signal(SIGPIPE, SIG_IGN);
}

StdioBridge::~StdioBridge() {
  stop();
}

void StdioBridge::start() {
  PLATFORM_CHECK(mainLoop_.isMainThread());
  streams_.input->setReadabilityHandler(
      [this](platform::FileHandle& input) { consume(input.availableData()); });
}

void StdioBridge::stop() {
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
    postToDelegate([command = std::move(std::get<IncomingCommand>(outcome))](
                       StdioBridgeDelegate& delegate, StdioBridge& self) {
      delegate.stdioBridgeDidReceive(self, command);
    });
  }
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

void StdioBridge::send(OutgoingEvent event) {
  outputQueue_.async([this, event = std::move(event)] { write(event); });
}

void StdioBridge::write(const OutgoingEvent& event) {
  auto line = encodeEvent(event);
  if (!line) return;  // a level that is not a finite number has no JSON form
  *line += '\n';
  if (const auto error = streams_.output->write(*line))
    log("stdout write failed: " + error.message());
}

void StdioBridge::log(std::string_view message) {
  std::string line = "[Brimlet] ";
  line += message;
  line += '\n';
  streams_.error->write(line);  // a failed diagnostic has nowhere left to be reported
}

void StdioBridge::drainOutput() {
  outputQueue_.drain();
}

}  // namespace brimlet
