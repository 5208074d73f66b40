#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "foundation/Date.h"
#include "mediaremote/MediaRemote.h"

namespace platform::mediaremote {

// A GVariant reference, released when its owner goes.
struct VariantUnref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using OwnedVariant = std::unique_ptr<GVariant, VariantUnref>;

// What one MPRIS media player says about itself on its org.mpris.MediaPlayer2.Player
// interface, read leniently: a property of another type than MPRIS gives it, or with a value
// no player could mean (a negative, non-finite or absurdly long length, a rate that is not a
// positive number), counts as absent. Any thread.
struct MprisPlayerProperties {
  enum class Status { stopped, paused, playing };

  std::optional<std::string> title;
  std::optional<std::string> artist;  // the first of the track's artists
  std::optional<std::string> album;
  std::optional<double> durationSeconds;
  std::optional<std::string> artUrl;
  Status status = Status::stopped;
  std::optional<double> rate;

  // Takes the members of `changed` (an a{sv} of Player properties, from GetAll or
  // PropertiesChanged) over; a new "Metadata" replaces the whole track.
  void update(GVariant* changed);
  // A track to show: a title, an artist, an album or an artwork URL that is not empty.
  bool hasTrack() const;

  bool operator==(const MprisPlayerProperties&) const = default;
};

// A "Position" value (microseconds as x) in seconds, or none when it has another type or is
// not a usable time.
std::optional<double> mprisPositionSeconds(GVariant* value);

// The information dictionary MediaRemote gives for `player`: the track's texts and length,
// the elapsed time `positionSeconds` read at `positionReadAt`, the playback rate (0 unless it
// plays) and `artwork` when there is any. Keys without a value are left out.
InfoDictionary mprisInformation(const MprisPlayerProperties& player,
                                std::optional<double> positionSeconds, Date positionReadAt,
                                std::optional<ByteBuffer> artwork);

}  // namespace platform::mediaremote
