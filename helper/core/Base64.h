#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace brimlet {

// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks), as the "chunk" of the
// audio events carries it. Pass samples as `std::as_bytes(std::span(samples))`. Any thread.
std::string base64Encode(std::span<const std::byte> bytes);

}  // namespace brimlet
