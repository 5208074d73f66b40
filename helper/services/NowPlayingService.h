#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/OverlayState.h"
#include "mediaremote/MediaRemote.h"
#include "process/LineReader.h"
#include "process/Process.h"
#include "runloop/MainTask.h"
#include "runloop/NotificationCenter.h"
#include "runloop/SerialQueue.h"
#include "runloop/Timer.h"
#include "runloop/WeakFactory.h"
#include "services/NowPlayingSnapshot.h"
#include "services/NowPlayingUpdate.h"

namespace brimlet {

// Follows the media that the system reports as now playing, writes it into the now-playing
// members of the overlay state, and sends play/pause, next and previous track.
//
// Two backends, one at a time. The adapter stream runs the MediaRemoteAdapter script from the
// program's bundle with /usr/bin/perl and reads one JSON object per line; it is tried first.
// The legacy backend calls the MediaRemote framework, loaded at run time, when the system
// signals a change and every 3 s. The service falls back from the adapter to MediaRemote for
// the rest of the run when the adapter's resources are missing, it fails to launch, it exits,
// or no line of it decodes within 2.5 s of its launch.
//
// The adapter gets /dev/null as standard input, and its one-shot commands /dev/null as
// standard input and output: Brimlet's own standard streams carry the host's commands and
// events, which no child may read or write. Each adapter process leads a process group of its
// own; ending one asks the group to terminate and kills it after a grace period, so that no
// adapter, nor anything it started, outlives the helper holding its standard error.
//
// Artwork is outside input of any size: new artwork bytes are decoded on the service's artwork
// queue, in a decoder process with bounded memory and time, at most at the size the artwork is
// drawn at, so that the main loop goes on answering the host meanwhile. Until they have decoded,
// the snapshot's artwork step runs as if it carried no artwork; their image is stored once it is
// there, if the bytes still belong to the current track. One decoding runs at a time: bytes that
// arrive meanwhile are decoded after it, the latest only.
//
// Threading: main thread only. The adapter's lines are decoded on their reader's thread (a line
// can carry megabytes of artwork), and the artwork on its queue. Callbacks from the child
// process, the reader, the MediaRemote completion, the artwork queue, notifications and timers
// all hop to the main thread, where they do nothing once the service is gone.
class NowPlayingService {
 public:
  explicit NowPlayingService(OverlayState& state);
  ~NowPlayingService();
  NowPlayingService(const NowPlayingService&) = delete;
  NowPlayingService& operator=(const NowPlayingService&) = delete;

  // Loads MediaRemote, then starts the adapter or, failing that, the legacy backend. Does
  // nothing while started.
  void start();
  // Ends both backends and clears the now-playing members of the state. Does nothing unless
  // started. The MediaRemote functions stay loaded and its notification registration stays.
  void stop();

  void togglePlay();
  void nextTrack();
  void previousTrack();

  // Ends every adapter process still running (the stream and any command), for a program that
  // is about to exit: each group is asked to terminate and killed once the grace period has
  // passed. Blocks until they have ended, at most a little over the grace period.
  void terminateAdapterProcesses();

  // Whether artwork bytes are being decoded.
  bool isDecodingArtwork() const { return artworkDecoding_.has_value(); }

  // The longest adapter line that is read; artwork travels inside a line.
  static constexpr std::size_t kMaxAdapterLineLength = 32 << 20;
  // How long an adapter asked to terminate has before its group is killed.
  static constexpr std::chrono::milliseconds kTerminationGrace{1000};

 private:
  enum class Backend { adapter, legacy };

  struct AdapterResources {
    std::string scriptPath;
    std::string frameworkPath;
  };

  // The legacy backend and what both share.
  void loadMediaRemote();
  void applySnapshot(const nowplaying::NowPlayingSnapshot& snapshot);
  platform::ImageRef artworkImage(const nowplaying::NowPlayingSnapshot& snapshot) const;
  // Whether `bytes` are the last artwork bytes decoded.
  bool isDecoded(const platform::mediaremote::ByteBuffer& bytes) const;
  // Starts decoding the current snapshot's artwork bytes unless a decoding runs.
  void decodeCurrentArtwork();
  void artworkDidDecode(platform::mediaremote::ByteBuffer bytes, platform::ImageRef image);
  void startLegacyObservation();
  void fetchNowPlaying();
  void fetchInTask();
  void processLegacyInfo(const platform::mediaremote::InfoDictionary& info);
  void sendTransportCommand(int command);
  static void log(std::string_view message);

  // The adapter backend.
  std::optional<AdapterResources> adapterResources() const;
  bool startAdapterStream();
  void stopAdapterStream();
  void handleAdapterLine(const nowplaying::DecodedUpdate& decoded);
  void handleAdapterUpdate(const nowplaying::NowPlayingUpdate& update);
  void adapterDidTerminate(const std::shared_ptr<platform::Process>& process, int status);
  void checkAdapterSilence();
  bool runAdapterCommand(const std::string& function, const std::optional<std::string>& argument);
  // Starts `process` in a group of its own and keeps it among the adapter processes.
  std::optional<std::string> launchAdapterProcess(
      const std::shared_ptr<platform::Process>& process);
  // Asks `process` to terminate and kills its group if it still runs after the grace period.
  static void endAdapterProcess(std::shared_ptr<platform::Process> process);
  // Ends the backends' processes, readers, tasks, timers and observers.
  void tearDownBackends();

  platform::WeakPtr<NowPlayingService> weak() const { return weakFactory_.weak(); }

  OverlayState& state_;
  std::function<platform::mediaremote::SendCommandFunction> sendCommand_;
  std::function<platform::mediaremote::GetNowPlayingInfoFunction> getNowPlayingInfo_;
  std::function<platform::mediaremote::RegisterForNowPlayingNotificationsFunction>
      registerNotifications_;
  platform::Timer pollTimer_;
  std::vector<platform::ObserverToken> legacyObservers_;
  std::shared_ptr<platform::Process> adapterProcess_;
  // Every adapter process started and not known to have ended: the stream, ended streams and
  // commands.
  std::vector<std::shared_ptr<platform::Process>> adapterProcesses_;
  std::unique_ptr<platform::LineReader> adapterOutputTask_;
  std::optional<platform::TaskHandle> adapterBootstrapTask_;
  bool hasReceivedAdapterUpdate_ = false;
  std::optional<Backend> backend_;
  bool isSetup_ = false;
  nowplaying::NowPlayingSnapshot currentSnapshot_;
  // The last artwork bytes decoded and what they gave (none when they did not decode).
  std::optional<platform::mediaremote::ByteBuffer> lastArtworkBytes_;
  platform::ImageRef lastArtwork_;
  // The snapshot whose artwork bytes are being decoded.
  std::optional<nowplaying::NowPlayingSnapshot> artworkDecoding_;
  // Its blocks hold nothing of the service: what they decode, they hand to a main-thread task.
  platform::SerialQueue artworkQueue_{"Brimlet.NowPlayingService.artwork"};

  platform::WeakFactory<NowPlayingService> weakFactory_{this};
};

}  // namespace brimlet
