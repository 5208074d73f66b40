#pragma once

#include <any>
#include <optional>
#include <string>

#include "foundation/Date.h"
#include "mediaremote/MediaRemote.h"

namespace brimlet::nowplaying {

// The conversions that both now-playing backends apply to what they are told. Any thread.

// A String trimmed of white space and line breaks at both ends; anything else gives "".
std::string normalizedText(const std::any& value);
std::string normalizedText(const std::optional<std::string>& value);

// A number object, Double or Int as a Double; a String when the whole of it reads as a
// floating-point number in the C locale, without surrounding white space; otherwise 0.
double doubleValue(const std::any& value);

// Durations, times and rates: a value that is negative or not finite (NaN, or an infinity from
// a decoder or from "inf" in a string) becomes 0.
double nonNegativeFinite(double value);

// An internet date-time: YYYY-MM-DDTHH:MM:SS followed by Z or an offset ±HH:MM, the whole text
// and nothing else (fractional seconds do not parse). None for none and for anything else.
std::optional<platform::Date> parsedTimestamp(const std::optional<std::string>& text);

}  // namespace brimlet::nowplaying
