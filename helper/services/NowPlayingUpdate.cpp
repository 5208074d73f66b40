#include "services/NowPlayingUpdate.h"

#include <nlohmann/json.hpp>

#include "text/Utf8.h"

namespace brimlet::nowplaying {
namespace {

using nlohmann::json;

const char* typeName(json::value_t type) {
  switch (type) {
    case json::value_t::string:
      return "a string";
    case json::value_t::boolean:
      return "a boolean";
    default:
      return "a number";
  }
}

// Reads `key` into `member`; false, with `error` naming the key, when it holds another type.
template <class T>
bool readMember(const json& payload, const char* key, json::value_t type,
                std::optional<T>& /*out*/ member, std::string& /*out*/ error) {
  const auto it = payload.find(key);
  if (it == payload.end() || it->is_null()) return true;
  const bool matches = type == json::value_t::number_float ? it->is_number() : it->type() == type;
  if (!matches) {
    error = std::string("\"") + key + "\" of the payload is not " + typeName(type);
    return false;
  }
  member = it->get<T>();
  return true;
}

// nlohmann's messages start with a tag such as "[json.exception.parse_error.101] ".
std::string withoutTag(const char* what) {
  std::string_view text(what);
  if (text.starts_with('[')) {
    const auto end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

}  // namespace

DecodedUpdate decodeNowPlayingUpdate(std::string_view line) {
  // A stray byte in a title must not cost the whole update, and the parser's message quotes
  // the bytes it read, possibly cutting a character in two: both are repaired as the
  // platform's strings repair text.
  json root;
  try {
    root = json::parse(platform::replacingInvalidUtf8(line));
  } catch (const json::exception& e) {
    return {std::nullopt, platform::replacingInvalidUtf8(withoutTag(e.what()))};
  }
  if (!root.is_object()) return {std::nullopt, "the line is not a JSON object"};
  const auto payload = root.find("payload");
  if (payload == root.end() || payload->is_null()) return {std::nullopt, "no \"payload\""};
  if (!payload->is_object()) return {std::nullopt, "\"payload\" is not an object"};

  const auto string = json::value_t::string;
  const auto number = json::value_t::number_float;  // any JSON number
  NowPlayingUpdate update;
  auto& p = update.payload;
  std::string error;
  const json& in = *payload;
  const bool decoded = readMember(in, "title", string, p.title, error) &&
                       readMember(in, "artist", string, p.artist, error) &&
                       readMember(in, "album", string, p.album, error) &&
                       readMember(in, "duration", number, p.duration, error) &&
                       readMember(in, "elapsedTime", number, p.elapsedTime, error) &&
                       readMember(in, "artworkData", string, p.artworkData, error) &&
                       readMember(in, "timestamp", string, p.timestamp, error) &&
                       readMember(in, "playbackRate", number, p.playbackRate, error) &&
                       readMember(in, "playing", json::value_t::boolean, p.playing, error) &&
                       readMember(in, "parentApplicationBundleIdentifier", string,
                                  p.parentApplicationBundleIdentifier, error) &&
                       readMember(in, "bundleIdentifier", string, p.bundleIdentifier, error);
  if (!decoded) return {std::nullopt, error};
  return {std::move(update), ""};
}

}  // namespace brimlet::nowplaying
