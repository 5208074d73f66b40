#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/OverlayPhase.h"
#include "core/TaskSummary.h"
#include "core/WireEnums.h"

namespace brimlet {

// One decoded command line. Every line carries the same optional members whatever its type;
// which of them a command uses is the dispatcher's business. Decoded, never encoded.
// A plain value: any thread. Every member has a default, so designated initializers may leave
// any of them out.
struct IncomingCommand {
  HelperCommandType type = HelperCommandType::activate;
  std::optional<std::string> sessionId{};
  std::optional<OverlayIntent> intent{};
  std::optional<OverlayPhase> phase{};
  std::optional<HelperResultKind> kind{};
  std::optional<std::string> prompt{};
  std::optional<std::string> message{};
  std::optional<std::vector<TaskSummary>> tasks{};
  std::optional<std::string> currentTaskId{};

  bool operator==(const IncomingCommand&) const = default;
};

}  // namespace brimlet
