/*
 * Turns the loosely typed variants a player sends into optional plain values, and those into
 * MediaRemote's dictionary. MprisPlayerProperties::update merges one property dictionary at a time
 * into the stored state through helpers that check a variant's type before reading it. The
 * position is not part of that state: it is converted separately, by the same rule as the track
 * length, and joins the rest in mprisInformation.
 */
#include "mediaremote/MprisProperties.h"

#include <cmath>

namespace platform::mediaremote {
namespace {

// Beyond this a length or position is no track's: a player that sends one sends garbage.
constexpr double kLongestTrackSeconds = 1e9;

// Accepts null, so the result of a lookup that found nothing can be passed straight in. The type
// check must come first because GLib's typed getters require a matching variant.
std::optional<std::string> stringValue(GVariant* v) {
  if (!v || !g_variant_is_of_type(v, G_VARIANT_TYPE_STRING)) return std::nullopt;
  return std::string(g_variant_get_string(v, nullptr));
}

// MPRIS gives the artists as a list; a few players send one string instead.
std::optional<std::string> firstArtist(GVariant* v) {
  if (v && g_variant_is_of_type(v, G_VARIANT_TYPE_STRING_ARRAY)) {
    // An empty list has no child 0 to ask for.
    if (g_variant_n_children(v) == 0) return std::nullopt;
    // The child comes with a reference of its own, which OwnedVariant releases; stringValue has
    // copied the text by then.
    OwnedVariant first(g_variant_get_child_value(v, 0));
    return stringValue(first.get());
  }
  return stringValue(v);
}

// A count of microseconds, of any integer type a player may choose, in seconds.
std::optional<double> microsecondsAsSeconds(GVariant* v) {
  if (!v) return std::nullopt;
  double micro;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_INT64)) {
    micro = static_cast<double>(g_variant_get_int64(v));
  } else if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT64)) {
    micro = static_cast<double>(g_variant_get_uint64(v));
  } else if (g_variant_is_of_type(v, G_VARIANT_TYPE_INT32)) {
    micro = g_variant_get_int32(v);
  } else if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) {
    micro = g_variant_get_uint32(v);
  } else if (g_variant_is_of_type(v, G_VARIANT_TYPE_DOUBLE)) {
    micro = g_variant_get_double(v);
  } else {
    return std::nullopt;
  }
  // For example, 215000000 microseconds become 215.0 seconds.
  const double seconds = micro / 1e6;
  // NaN would pass both range comparisons, hence the separate finiteness test. Zero is accepted.
  if (!std::isfinite(seconds) || seconds < 0 || seconds > kLongestTrackSeconds) return std::nullopt;
  return seconds;
}

// With no expected type given, a value of any type is returned, so callers must check it. The
// result is empty when the key is missing.
OwnedVariant lookup(GVariant* dictionary, const char* key) {
  return OwnedVariant(g_variant_lookup_value(dictionary, key, nullptr));
}

}  // namespace

void MprisPlayerProperties::update(GVariant* changed) {
  if (!changed || !g_variant_is_of_type(changed, G_VARIANT_TYPE_VARDICT)) return;
  // Without a "Metadata" key the track stays as it was. With one, all five fields are cleared
  // first, so that a new track lacking an album doesn't keep the last one's.
  if (auto metadata = lookup(changed, "Metadata")) {
    title.reset();
    artist.reset();
    album.reset();
    durationSeconds.reset();
    artUrl.reset();
    if (g_variant_is_of_type(metadata.get(), G_VARIANT_TYPE_VARDICT)) {
      title = stringValue(lookup(metadata.get(), "xesam:title").get());
      artist = firstArtist(lookup(metadata.get(), "xesam:artist").get());
      album = stringValue(lookup(metadata.get(), "xesam:album").get());
      durationSeconds = microsecondsAsSeconds(lookup(metadata.get(), "mpris:length").get());
      artUrl = stringValue(lookup(metadata.get(), "mpris:artUrl").get());
    }
  }
  if (auto value = lookup(changed, "PlaybackStatus")) {
    const auto text = stringValue(value.get());
    // An unknown text or a value that isn't a string ends as stopped; a missing key keeps the old
    // status.
    status = text == "Playing"  ? Status::playing
             : text == "Paused" ? Status::paused
                                : Status::stopped;
  }
  if (auto value = lookup(changed, "Rate")) {
    // An unusable rate also clears the earlier one.
    rate.reset();
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_DOUBLE)) {
      const double r = g_variant_get_double(value.get());
      if (std::isfinite(r) && r > 0) rate = r;
    }
  }
}

bool MprisPlayerProperties::hasTrack() const {
  const auto given = [](const std::optional<std::string>& text) { return text && !text->empty(); };
  return given(title) || given(artist) || given(album) || given(artUrl);
}

std::optional<double> mprisPositionSeconds(GVariant* value) {
  return microsecondsAsSeconds(value);
}

InfoDictionary mprisInformation(const MprisPlayerProperties& player,
                                std::optional<double> positionSeconds, Date positionReadAt,
                                std::optional<ByteBuffer> artwork) {
  InfoDictionary info;
  if (player.title) info["kMRMediaRemoteNowPlayingInfoTitle"] = *player.title;
  if (player.artist) info["kMRMediaRemoteNowPlayingInfoArtist"] = *player.artist;
  if (player.album) info["kMRMediaRemoteNowPlayingInfoAlbum"] = *player.album;
  if (player.durationSeconds)
    info["kMRMediaRemoteNowPlayingInfoDuration"] = *player.durationSeconds;
  if (positionSeconds) {
    info["kMRMediaRemoteNowPlayingInfoElapsedTime"] = *positionSeconds;
    info["kMRMediaRemoteNowPlayingInfoTimestamp"] = positionReadAt;
  }
  // MPRIS keeps the rate while paused; MediaRemote reports a paused track at rate 0.
  const bool playing = player.status == MprisPlayerProperties::Status::playing;
  // A playing track without a known rate counts as 1.0; one paused at 1.5 gives 0.0.
  info["kMRMediaRemoteNowPlayingInfoPlaybackRate"] = playing ? player.rate.value_or(1.0) : 0.0;
  if (artwork) info["kMRMediaRemoteNowPlayingInfoArtworkData"] = std::move(*artwork);
  return info;
}

}  // namespace platform::mediaremote
