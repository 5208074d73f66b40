#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/CommandStreamReader.h"
#include "core/OutgoingEvent.h"
#include "core/StdioBridgeDelegate.h"
#include "io/DiagnosticLog.h"
#include "io/FileHandle.h"
#include "runloop/RunLoop.h"
#include "runloop/SerialQueue.h"
#include "runloop/WeakFactory.h"

namespace brimlet {

// The three standard streams the bridge talks through; tests hand it pipes instead.
struct StdioStreams {
  std::unique_ptr<platform::FileHandle> input;
  std::unique_ptr<platform::FileHandle> output;
  // Shared with every other diagnostic of the process when it is the standard one.
  std::shared_ptr<platform::DiagnosticSink> error;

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
// A host that stops reading costs bounded memory. While more than kReadingPauseBytes of event
// lines wait to be written, reading waits too, so commands (and the events they cause) stop
// growing the queue and the host's writes wait as on any full pipe. Reading also waits while
// more than kMaxPendingCommands commands wait for the main loop, so a main loop that falls behind
// cannot let commands (and the events they will cause) pile up past the pause. Events that come
// without a command (audio, say) keep coming: one that would take the queue past kQueuedOutputLimit
// is dropped, and the drops are logged once until the host reads again. No event that fits is
// dropped, but for an "audioLevel" whose "audioChunk" was: the two go or are dropped together (a
// chunk is taken only while its level fits after it).
//
// Threading: construct, `start` and destroy on the main thread; `stop`, `send`, `log`,
// `drainOutput` and the queue's figures from any thread. Destruction ends the reader thread and
// writes every queued event before anything else goes, so no handler or queued block outlives the
// bridge.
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
  // Writes "[Brimlet] " + message + line feed to standard error now, on the calling thread,
  // or drops it when standard error is full (see platform::DiagnosticSink).
  void log(std::string_view message);
  // Blocks until every event queued so far is written (or has failed to be).
  void drainOutput();
  // The same while the host reads: false once no line could be written for `stallLimit`.
  bool drainOutput(std::chrono::milliseconds stallLimit);

  // Bytes of event lines queued and not yet written (as estimated when they were sent).
  std::size_t queuedOutputBytes() const { return queuedOutputBytes_.load(); }
  // Reading waits for the output queue to shrink.
  bool isReadingPaused() const { return readingPaused_.load(); }

  static constexpr std::size_t kReadingPauseBytes = 1 << 20;
  static constexpr std::size_t kQueuedOutputLimit = 16 << 20;
  static constexpr std::size_t kMaxPendingCommands = 8;

 private:
  void consume(std::string_view bytes);
  void waitForRoomInOutput();
  void progressed();
  template <class Call>
  void postToDelegate(Call call);
  void write(const OutgoingEvent& event, std::size_t weight);

  platform::WeakPtr<StdioBridgeDelegate> delegate_;  // main thread only
  platform::RunLoop& mainLoop_;
  CommandStreamReader reader_;  // reading thread only
  StdioStreams streams_;
  platform::DiagnosticLog log_;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> readingPaused_{false};
  std::atomic<bool> droppingEvents_{false};
  // The last "audioChunk" was dropped: so is the "audioLevel" that follows it.
  std::atomic<bool> droppedAudioChunk_{false};
  std::atomic<std::size_t> queuedOutputBytes_{0};
  // Decoded commands posted to the main loop and not yet taken off it.
  std::atomic<std::size_t> pendingCommands_{0};
  // Moves on after every write, every command taken off the main loop and at `stop`: what a
  // paused reader waits on.
  std::atomic<std::uint64_t> outputProgress_{0};
  platform::SerialQueue outputQueue_{"Brimlet.stdout"};  // after the streams: drains first
  platform::WeakFactory<StdioBridge> weakFactory_{this};
};

}  // namespace brimlet
