#pragma once

#include <memory>
#include <string_view>

#include "core/CommandStreamReader.h"
#include "core/OutgoingEvent.h"
#include "core/StdioBridgeDelegate.h"
#include "io/FileHandle.h"
#include "runloop/RunLoop.h"
#include "runloop/SerialQueue.h"
#include "runloop/WeakFactory.h"

namespace brimlet {

// The three standard streams the bridge talks through; tests hand it pipes instead.
struct StdioStreams {
  std::unique_ptr<platform::FileHandle> input;
  std::unique_ptr<platform::FileHandle> output;
  std::unique_ptr<platform::FileHandle> error;

  static StdioStreams standard();  // fds 0, 1 and 2
};

// Brimlet's only link to the host: command lines in on standard input, event lines out on
// standard output, diagnostics on standard error.
//
// Reading runs on the input handle's reader thread: each read is framed into lines, each line
// decoded there, and each command crosses to the main loop in a block of its own, so the
// delegate sees them one per turn in arrival order. A line that does not decode is logged and
// dropped. At end of input reading stops and the delegate is told, after every command.
//
// Writing runs on the serial queue "Brimlet.stdout": `send` only copies the event and queues
// it, so lines leave whole and in the order of the `send` calls, and the audio path never
// encodes on the main thread. A write that fails is logged; the helper carries on (SIGPIPE is
// ignored, so a closed standard output shows up as a failed write).
//
// Threading: construct, `start` and destroy on the main thread; `stop`, `send`, `log` and
// `drainOutput` from any thread. Destruction ends the reader thread and writes every queued
// event before anything else goes, so no handler or queued block outlives the bridge.
class StdioBridge {
 public:
  explicit StdioBridge(platform::WeakPtr<StdioBridgeDelegate> delegate,
                       StdioStreams streams = StdioStreams::standard());
  ~StdioBridge();
  StdioBridge(const StdioBridge&) = delete;
  StdioBridge& operator=(const StdioBridge&) = delete;

  // Starts reading standard input.
  void start();
  // Stops reading for good; a read in progress finishes first. Writing goes on working.
  void stop();
  // Queues the event for standard output and returns at once.
  void send(OutgoingEvent event);
  // Writes "[Brimlet] " + message + line feed to standard error now, on the calling thread.
  void log(std::string_view message);
  // Blocks until every event queued so far is written (or has failed to be).
  void drainOutput();

 private:
  void consume(std::string_view bytes);
  template <class Call>
  void postToDelegate(Call call);
  void write(const OutgoingEvent& event);

  platform::WeakPtr<StdioBridgeDelegate> delegate_;  // main thread only
  platform::RunLoop& mainLoop_;
  CommandStreamReader reader_;  // reading thread only
  StdioStreams streams_;
  platform::SerialQueue outputQueue_{"Brimlet.stdout"};  // after the streams: drains first
  platform::WeakFactory<StdioBridge> weakFactory_{this};
};

}  // namespace brimlet
