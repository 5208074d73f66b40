#pragma once

#include <optional>
#include <string>

#include "core/OutgoingEvent.h"

namespace brimlet {

// Encodes one event as compact JSON on one line (no line feed appended): the members in
// declaration order, absent ones left out. Strings are escaped so the line stays one line and
// any JSON reader reads the same text back; a byte that is not part of well-formed UTF-8 is
// written as U+FFFD. None when the level is not a finite number. A pure function: any thread.
std::optional<std::string> encodeEvent(const OutgoingEvent& event);

}  // namespace brimlet
