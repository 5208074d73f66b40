#pragma once

#include <optional>
#include <string_view>

#include "core/IncomingCommand.h"

namespace brimlet {

// Decodes one command line strictly: the line must hold exactly one JSON object whose "type"
// is a command name; every optional member, used by that command or not, must be absent, null
// or of its JSON type and value set; every element of "tasks" must be whole. Any fault fails
// the whole line. Keys that are not members are ignored. Nesting deeper than a few hundred
// levels fails too, so no input can exhaust the stack or memory through depth.
// A pure function: any thread.
std::optional<IncomingCommand> decodeCommand(std::string_view line);

}  // namespace brimlet
