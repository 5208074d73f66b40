#pragma once

#include <optional>
#include <string>

#include "core/WireEnums.h"

namespace brimlet {

// One event line. Members are written in this order, each absent one left out (never null).
// Encoded, never decoded. A plain value: any thread. Every member has a default, so designated
// initializers may leave any of them out:
//   bridge.send({.type = HelperEventType::taskTapped, .taskId = id});
struct OutgoingEvent {
  HelperEventType type = HelperEventType::ready;
  std::optional<std::string> sessionId{};
  std::optional<std::string> taskId{};
  std::optional<std::string> prompt{};
  std::optional<HelperCaptureMode> captureMode{};
  std::optional<std::string> chunk{};  // base64 of 16 kHz mono 16-bit PCM
  std::optional<double> level{};
  std::optional<std::string> message{};
  std::optional<bool> canRequest{};

  bool operator==(const OutgoingEvent&) const = default;
};

}  // namespace brimlet
