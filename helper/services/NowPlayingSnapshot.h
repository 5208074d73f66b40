#pragma once

#include <optional>
#include <string>

#include "foundation/Date.h"
#include "mediaremote/MediaRemote.h"
#include "services/NowPlayingUpdate.h"

namespace brimlet::nowplaying {

// One reading of the now-playing media, from either backend. `timestamp` is when `elapsed` was
// true. A plain value: any thread.
struct NowPlayingSnapshot {
  std::string title;
  std::string artist;
  std::string album;
  double duration = 0;  // seconds
  double elapsed = 0;   // seconds
  double rate = 0;      // 1.0 is normal speed
  bool isPlaying = false;
  std::optional<platform::mediaremote::ByteBuffer> artworkData;  // an encoded image
  std::string bundleIdentifier;                                  // the playing application's
  platform::Date timestamp = platform::Date::distantPast();

  // Something to show: a title, an artist, an album or artwork.
  bool hasContent() const {
    return !title.empty() || !artist.empty() || !album.empty() || artworkData.has_value();
  }
  bool isSameTrack(const NowPlayingSnapshot& other) const {
    return title == other.title && artist == other.artist && album == other.album &&
           bundleIdentifier == other.bundleIdentifier;
  }
};

// The snapshot of an adapter line; `now` stands in for a missing or unreadable timestamp.
NowPlayingSnapshot snapshotFromAdapter(const NowPlayingPayload& payload, platform::Date now);

// The snapshot of MediaRemote's information dictionary, measured `now`.
NowPlayingSnapshot snapshotFromLegacyInfo(const platform::mediaremote::InfoDictionary& info,
                                          platform::Date now);

}  // namespace brimlet::nowplaying
