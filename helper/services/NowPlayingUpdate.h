#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimlet::nowplaying {

// One line of the adapter's stream, decoded. Every member of the payload may be missing.
struct NowPlayingPayload {
  std::optional<std::string> title;
  std::optional<std::string> artist;
  std::optional<std::string> album;
  std::optional<double> duration;
  std::optional<double> elapsedTime;
  std::optional<std::string> artworkData;  // base64
  std::optional<std::string> timestamp;    // internet date-time
  std::optional<double> playbackRate;
  std::optional<bool> playing;
  std::optional<std::string> parentApplicationBundleIdentifier;
  std::optional<std::string> bundleIdentifier;
};

struct NowPlayingUpdate {
  NowPlayingPayload payload;
};

// A decoded line, or why it did not decode.
struct DecodedUpdate {
  std::optional<NowPlayingUpdate> update;
  std::string error;  // set when `update` is none
};

// Decodes one JSON object that holds a "payload" object. A payload key that is missing or null
// leaves its member empty; a key present with another JSON type, like unknown JSON, fails the
// whole line. Other keys are ignored. Ill-formed UTF-8 reads as U+FFFD, and the error is
// always valid UTF-8. Any thread.
DecodedUpdate decodeNowPlayingUpdate(std::string_view line);

}  // namespace brimlet::nowplaying
