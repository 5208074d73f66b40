#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brimlet {

// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks), as the "chunk" of the
// audio events carries it and the adapter's "artworkData". Any thread.

// Pass samples as `std::as_bytes(std::span(samples))`.
std::string base64Encode(std::span<const std::byte> bytes);

// The bytes that `text` encodes; none unless its length is a multiple of four and it holds only
// characters of the alphabet, with at most two '=' at its very end (a line break or a space
// anywhere makes it invalid).
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

}  // namespace brimlet
