/*
 * Converts the adapter's typed payload and MediaRemote's untyped dictionary into the same snapshot
 * form, so the code that applies it need not know the source. Both routes share the text and
 * number normalizers, and a missing field takes a default instead of failing the whole snapshot.
 * The caller passes in the current time, which stands in where no timestamp is read.
 */
#include "services/NowPlayingSnapshot.h"

#include "core/Base64.h"
#include "core/TextTrim.h"
#include "services/NowPlayingValues.h"

namespace brimlet::nowplaying {
namespace {

using platform::mediaremote::ByteBuffer;
using platform::mediaremote::InfoDictionary;

// Returns a reference, so the empty value for an absent key is static and outlives the call. A
// found value is valid only as long as `info`.
const std::any& member(const InfoDictionary& info, const char* key) {
  static const std::any none;
  const auto it = info.find(key);
  return it == info.end() ? none : it->second;
}

}  // namespace

NowPlayingSnapshot snapshotFromAdapter(const NowPlayingPayload& payload, platform::Date now) {
  NowPlayingSnapshot s;
  s.title = normalizedText(payload.title);
  s.artist = normalizedText(payload.artist);
  s.album = normalizedText(payload.album);
  s.duration = nonNegativeFinite(payload.duration.value_or(0));
  s.elapsed = nonNegativeFinite(payload.elapsedTime.value_or(0));
  s.rate = nonNegativeFinite(payload.playbackRate.value_or(0));
  // An explicit flag wins over the rate: playing with rate 0 gets rate 1, while paused with rate
  // 1.5 stays paused at 1.5. Without a flag, a rate above 0 counts as playing.
  s.isPlaying = payload.playing.value_or(s.rate > 0);
  // A playing track always moves; one reported as paused keeps its rate.
  if (s.isPlaying && s.rate <= 0) s.rate = 1.0;
  if (payload.artworkData) {
    // Text that is not valid Base64 only leaves the artwork out; the other fields still count.
    if (auto bytes = base64Decode(trimWhitespaceAndNewlines(*payload.artworkData)))
      s.artworkData = ByteBuffer(std::move(*bytes));
  }
  // The parent application wins whenever its key is there, even when blank.
  s.bundleIdentifier = normalizedText(payload.parentApplicationBundleIdentifier
                                          ? payload.parentApplicationBundleIdentifier
                                          : payload.bundleIdentifier);
  s.timestamp = parsedTimestamp(payload.timestamp).value_or(now);
  return s;
}

NowPlayingSnapshot snapshotFromLegacyInfo(const InfoDictionary& info, platform::Date now) {
  NowPlayingSnapshot s;
  s.title = normalizedText(member(info, "kMRMediaRemoteNowPlayingInfoTitle"));
  s.artist = normalizedText(member(info, "kMRMediaRemoteNowPlayingInfoArtist"));
  s.album = normalizedText(member(info, "kMRMediaRemoteNowPlayingInfoAlbum"));
  s.duration = nonNegativeFinite(doubleValue(member(info, "kMRMediaRemoteNowPlayingInfoDuration")));
  s.elapsed =
      nonNegativeFinite(doubleValue(member(info, "kMRMediaRemoteNowPlayingInfoElapsedTime")));
  s.rate = nonNegativeFinite(doubleValue(member(info, "kMRMediaRemoteNowPlayingInfoPlaybackRate")));
  // The rate is the only sign of playback read here, so a missing one reads as paused.
  s.isPlaying = s.rate > 0;
  // The pointer form of any_cast gives null for an absent key or another type, where the value
  // form would throw.
  if (const auto* artwork =
          std::any_cast<ByteBuffer>(&member(info, "kMRMediaRemoteNowPlayingInfoArtworkData")))
    s.artworkData = *artwork;
  // This backend never reads the application, so it never shows an application icon.
  s.timestamp = now;
  return s;
}

}  // namespace brimlet::nowplaying
