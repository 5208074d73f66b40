/*
 * Turns the model's now-playing fields into a playback position, a remaining-time label, a bar
 * fraction and two lines of text. The position is computed for a given date, while the label and
 * fraction take plain numbers, so one reading of the position can serve both.
 */
#include "views/NowPlayingDisplay.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/OverlayState.h"
#include "core/TextTrim.h"

namespace brimlet {
namespace {

// 2^63: the first whole number of seconds a signed 64-bit count cannot hold.
constexpr double kFirstUncountableSeconds = 9223372036854775808.0;

}  // namespace

double nowPlayingElapsed(const OverlayState& state, platform::Date date) {
  if (!state.nowPlayingIsPlaying()) return state.nowPlayingElapsed();
  // The stored elapsed value belongs to the timestamp: 60 s stored 4 s ago at rate 1.5 gives 66.
  const double measuredAgo =
      date.sinceReferenceDate - state.nowPlayingTimestamp().sinceReferenceDate;
  double e = state.nowPlayingElapsed() + state.nowPlayingRate() * measuredAgo;
  e = std::max(e, 0.0);
  // The duration is applied last, so a duration of 0 yields 0 while playing.
  return std::min(e, std::max(state.nowPlayingDuration(), 0.0));
}

std::optional<std::string> remainingTimeText(double duration, double elapsed) {
  // Written as a negation so that NaN is turned away too.
  if (!(duration > 0)) return std::nullopt;
  const double remaining = std::max(duration - elapsed, 0.0);
  // This must precede the cast, which is undefined for values out of range; a NaN elapsed passes
  // through the max above and stops here.
  if (!std::isfinite(remaining) || remaining >= kFirstUncountableSeconds) return std::nullopt;
  // The fraction is dropped: 125.5 s left reads -2:05.
  const auto s = static_cast<std::int64_t>(remaining);
  char text[32];
  std::snprintf(text, sizeof text, "-%" PRId64 ":%02d", s / 60, static_cast<int>(s % 60));
  return std::string(text);
}

double playbackFraction(double duration, double elapsed) {
  if (!(duration > 0)) return 0;
  const double p = elapsed / duration;
  if (!(p > 0)) return 0;
  return std::min(p, 1.0);
}

std::string displayTitle(const OverlayState& state) {
  const auto title = trimWhitespaceAndNewlines(state.nowPlayingTitle());
  return title.empty() ? "Not Playing" : std::string(title);
}

std::string displaySubtitle(const OverlayState& state) {
  if (const auto artist = trimWhitespaceAndNewlines(state.nowPlayingArtist()); !artist.empty())
    return std::string(artist);
  if (const auto album = trimWhitespaceAndNewlines(state.nowPlayingAlbum()); !album.empty())
    return std::string(album);
  return state.nowPlayingIsPlaying() ? "Playing" : "";
}

}  // namespace brimlet
