#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brimlet {

// Diagnostics of UTF-8 text that may be malformed (its well-formedness as the platform's
// text/Utf8.h checks it). Pure functions: any thread.

// `text` made safe for one diagnostic line: each byte of a malformed sequence and each control
// character other than tab (C0, DEL, C1) is shown as \xNN; everything else is kept as it is.
std::string printableForLog(std::string_view text);

// The most bytes of one outside text that a diagnostic shows.
inline constexpr std::size_t kLoggedTextLimit = 256;

// `text` as a bounded part of one diagnostic line: its printable form when it has at most
// kLoggedTextLimit bytes; otherwise that of its first whole characters within the limit,
// followed by "... (N bytes)" with the text's full length.
std::string boundedForLog(std::string_view text);

}  // namespace brimlet
