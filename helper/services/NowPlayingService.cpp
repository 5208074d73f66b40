/*
 * Feeds both backends into one path: an adapter update or a MediaRemote answer becomes a snapshot,
 * and applySnapshot writes that to the overlay state. It compares each snapshot with
 * currentSnapshot_, the one applied before it, to decide whether artwork already shown may stay.
 * Artwork bytes leave the main thread for a queue and come back through artworkDidDecode, which
 * checks them against whatever snapshot is current by then. MediaRemote's functions are loaded
 * before a backend is chosen, because the fallback and the transport commands both depend on them.
 */
#include "services/NowPlayingService.h"

#include <algorithm>

#include "bundle/Bundle.h"
#include "foundation/Date.h"
#include "imageio/BoundedDecoding.h"
#include "io/DiagnosticLog.h"
#include "runloop/RunLoop.h"
#include "workspace/RunningApplications.h"
#include "workspace/Workspace.h"

namespace brimlet {

using nowplaying::NowPlayingSnapshot;
using platform::mediaremote::InfoDictionary;

namespace {

constexpr const char* kMediaRemotePath = "/System/Library/PrivateFrameworks/MediaRemote.framework";
constexpr const char* kLegacyNotifications[] = {
    "kMRMediaRemoteNowPlayingInfoDidChangeNotification",
    "kMRMediaRemoteNowPlayingPlaybackQueueDidChangeNotification",
    "kMRMediaRemoteNowPlayingApplicationDidChangeNotification",
};
constexpr double kPollInterval = 3.0;
// The artwork is drawn at most 56 points wide (the music card's glow; the tile is 48), on
// screens of up to two pixels a point.
constexpr double kArtworkPixelSize = 112;

}  // namespace

NowPlayingService::NowPlayingService(OverlayState& state) : state_(state) {}

NowPlayingService::~NowPlayingService() {
  tearDownBackends();
}

void NowPlayingService::start() {
  if (isSetup_) return;
  isSetup_ = true;
  currentSnapshot_ = NowPlayingSnapshot{};
  // Needed even when the adapter then starts: sendTransportCommand turns to sendCommand_ if an
  // adapter command cannot launch, and a later fallback fetches through getNowPlayingInfo_.
  loadMediaRemote();
  if (!startAdapterStream()) startLegacyObservation();
}

void NowPlayingService::stop() {
  if (!isSetup_) return;
  isSetup_ = false;
  tearDownBackends();
  // With no backend set, a transport command skips the adapter and goes straight to sendCommand_,
  // if that was loaded.
  backend_.reset();
  currentSnapshot_ = NowPlayingSnapshot{};
  state_.nowPlayingTitle = "";
  state_.nowPlayingArtist = "";
  state_.nowPlayingAlbum = "";
  state_.nowPlayingArtwork = nullptr;
  state_.nowPlayingDuration = 0;
  state_.nowPlayingElapsed = 0;
  state_.nowPlayingRate = 0;
  state_.nowPlayingIsPlaying = false;
  state_.nowPlayingTimestamp = platform::Date::distantPast();
  state_.hasNowPlaying = false;
}

// Ends both backends without asking which one runs, and leaves the overlay state alone; stop()
// clears that itself. Emptying legacyObservers_ matters beyond removal, since
// startLegacyObservation adds observers only when the list is empty.
void NowPlayingService::tearDownBackends() {
  stopAdapterStream();
  pollTimer_.invalidate();
  pollTimer_ = platform::Timer();
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const auto& token : legacyObservers_) center.removeObserver(token);
  legacyObservers_.clear();
}

void NowPlayingService::togglePlay() {
  sendTransportCommand(2);
}

void NowPlayingService::nextTrack() {
  sendTransportCommand(4);
}

void NowPlayingService::previousTrack() {
  sendTransportCommand(5);
}

// Both backends take the same number, so nextTrack runs the script with "send 4" or calls
// sendCommand_ with 4. A true result from runAdapterCommand means only that the process launched;
// a script that fails afterwards does not lead to a second attempt through MediaRemote.
void NowPlayingService::sendTransportCommand(int command) {
  if (backend_ == Backend::adapter && runAdapterCommand("send", std::to_string(command))) return;
  if (sendCommand_) sendCommand_(command, std::any());
}

// A failure here is logged but does not stop start(). The function members it would have set stay
// as they were, empty on a first start, which is why their callers test them before calling.
void NowPlayingService::loadMediaRemote() {
  auto bundle = platform::Bundle::atPath(kMediaRemotePath);
  if (!bundle) {
    log("MediaRemote.framework not found");
    return;
  }
  if (!bundle->load()) {
    log("failed to load MediaRemote.framework executable");
    return;
  }
  namespace mr = platform::mediaremote;
  sendCommand_ = bundle->function<mr::SendCommandFunction>("MRMediaRemoteSendCommand");
  getNowPlayingInfo_ =
      bundle->function<mr::GetNowPlayingInfoFunction>("MRMediaRemoteGetNowPlayingInfo");
  registerNotifications_ = bundle->function<mr::RegisterForNowPlayingNotificationsFunction>(
      "MRMediaRemoteRegisterForNowPlayingNotifications");
}

void NowPlayingService::applySnapshot(const NowPlayingSnapshot& snapshot) {
  const bool hasContent = snapshot.hasContent();
  // Must be computed before currentSnapshot_ is overwritten below, or every snapshot would be
  // compared with itself.
  const bool sameTrack = snapshot.isSameTrack(currentSnapshot_);
  state_.nowPlayingTitle = snapshot.title;
  state_.nowPlayingArtist = snapshot.artist;
  state_.nowPlayingAlbum = snapshot.album;
  state_.nowPlayingDuration = snapshot.duration;
  // A duration of 0 means no known length, so clamping to it would pin the position at 0. With
  // duration 200 an elapsed 205 becomes 200; with duration 0 an elapsed 42 stays 42.
  state_.nowPlayingElapsed = snapshot.duration > 0
                                 ? std::clamp(snapshot.elapsed, 0.0, snapshot.duration)
                                 : snapshot.elapsed;
  state_.nowPlayingRate = snapshot.rate;
  state_.nowPlayingIsPlaying = hasContent && snapshot.isPlaying;
  state_.nowPlayingTimestamp = snapshot.timestamp;
  state_.hasNowPlaying = hasContent;
  // An image available now replaces the old one. Without one, the old image stays only for the
  // same track with content, so a new track never keeps its predecessor's artwork while its own
  // bytes decode.
  if (auto image = artworkImage(snapshot)) {
    state_.nowPlayingArtwork = std::move(image);
  } else if (!(hasContent && sameTrack)) {
    state_.nowPlayingArtwork = nullptr;
  }
  // Stored before the decoding starts, because decodeCurrentArtwork takes its bytes from
  // currentSnapshot_.
  currentSnapshot_ = snapshot;
  if (snapshot.artworkData && !isDecoded(*snapshot.artworkData)) decodeCurrentArtwork();
}

// Also true for bytes that failed to decode, as artworkDidDecode records them with a null image.
// The same bad bytes repeated in later snapshots therefore do not start another decoding.
bool NowPlayingService::isDecoded(const platform::mediaremote::ByteBuffer& bytes) const {
  return lastArtworkBytes_ && *lastArtworkBytes_ == bytes;
}

// Tries the decoded artwork, then the icon of the application at its known location, then that of
// a running instance. Null when none of them yields an image.
platform::ImageRef NowPlayingService::artworkImage(const NowPlayingSnapshot& snapshot) const {
  // Bytes still decoding count as none for now.
  if (snapshot.artworkData && lastArtwork_ && isDecoded(*snapshot.artworkData)) return lastArtwork_;
  if (snapshot.bundleIdentifier.empty()) return nullptr;
  // The identifier comes from the adapter: it is only ever a key of the workspace's lookups.
  if (auto location = platform::applicationLocation(snapshot.bundleIdentifier))
    return platform::iconForFile(*location);
  const auto running = platform::runningApplications(snapshot.bundleIdentifier);
  if (running.empty() || !running.front().bundlePath) return nullptr;
  return platform::iconForFile(*running.front().bundlePath);
}

// The current snapshot must carry artwork bytes; both callers test that first.
void NowPlayingService::decodeCurrentArtwork() {
  if (artworkDecoding_) return;  // its end decodes what is current then
  artworkDecoding_ = currentSnapshot_;
  artworkQueue_.async([weak = weak(), bytes = *artworkDecoding_->artworkData]() mutable {
    auto image = platform::decodeBoundedScaledImage(bytes.bytes(), kArtworkPixelSize);
    platform::spawnMainTask([weak = std::move(weak), bytes = std::move(bytes),
                             image = std::move(image)]() -> platform::Task {
      if (auto* self = weak.get()) self->artworkDidDecode(std::move(bytes), std::move(image));
      co_return;
    });
  });
}

void NowPlayingService::artworkDidDecode(platform::mediaremote::ByteBuffer bytes,
                                         platform::ImageRef image) {
  // Emptied before anything else, since decodeCurrentArtwork returns at once while
  // artworkDecoding_ holds a value. The snapshot is kept aside for the track comparison below.
  const auto decodedFor = std::move(*artworkDecoding_);
  artworkDecoding_.reset();
  lastArtworkBytes_ = std::move(bytes);
  lastArtwork_ = image;
  const auto& current = currentSnapshot_;
  // If B and then C arrive while A decodes, A's image is not shown, B is skipped and C is decoded
  // next. Past this test, any bytes the current snapshot carries are the ones just decoded.
  if (current.artworkData && !isDecoded(*current.artworkData)) {
    decodeCurrentArtwork();  // other bytes came meanwhile
    return;
  }
  // The image is shown when the current snapshot carries its bytes, or carries none but is the
  // same track with nothing else to show (as an image shown stays for the same track).
  const bool shown =
      current.artworkData ||
      (current.hasContent() && current.isSameTrack(decodedFor) && !artworkImage(current));
  // A null image changes nothing, so an application icon set by applySnapshot stays.
  if (image && shown) state_.nowPlayingArtwork = std::move(image);
}

// Reached from start() or when the adapter falls silent or exits. The immediate fetch fills the
// state without waiting for a notification or the first timer tick, and the old timer is
// invalidated so that two never poll together.
void NowPlayingService::startLegacyObservation() {
  backend_ = Backend::legacy;
  if (legacyObservers_.empty()) {
    if (registerNotifications_) registerNotifications_(platform::RunLoop::main());
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const char* name : kLegacyNotifications)
      legacyObservers_.push_back(center.addObserver(
          name, nullptr, platform::weakBind(weak(), [](NowPlayingService& self, const auto&) {
            self.fetchInTask();
          })));
  }
  fetchNowPlaying();
  pollTimer_.invalidate();
  pollTimer_ = platform::RunLoop::main().scheduleTimer(
      platform::seconds(kPollInterval), true, platform::RunLoopModes::common(),
      platform::weakBind(weak(), [](NowPlayingService& self) { self.fetchInTask(); }));
  log("using legacy MediaRemote fallback");
}

void NowPlayingService::fetchInTask() {
  platform::spawnMainTask([weak = weak()]() -> platform::Task {
    if (auto* self = weak.get()) self->fetchNowPlaying();
    co_return;
  });
}

void NowPlayingService::fetchNowPlaying() {
  if (!getNowPlayingInfo_) return;
  // The completion runs on the main queue given here; its work still hops to a task, so that
  // no state is written inside the framework's callback.
  getNowPlayingInfo_(platform::RunLoop::main(), [weak = weak()](std::any answer) {
    // An answer of another type leaves the dictionary empty, and it is still processed, so the
    // previous track's values do not linger.
    InfoDictionary info;
    if (auto* dictionary = std::any_cast<InfoDictionary>(&answer)) info = std::move(*dictionary);
    platform::spawnMainTask([weak, info = std::move(info)]() -> platform::Task {
      if (auto* self = weak.get()) self->processLegacyInfo(info);
      co_return;
    });
  });
}

void NowPlayingService::processLegacyInfo(const InfoDictionary& info) {
  applySnapshot(nowplaying::snapshotFromLegacyInfo(info, platform::Date::now()));
}

// Needs no instance, which lets the line reader's handlers log without holding the service.
void NowPlayingService::log(std::string_view message) {
  static const platform::DiagnosticLog log("[NowPlayingService] ");
  log(message);
}

}  // namespace brimlet
