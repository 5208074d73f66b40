#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform::eventkit {

// The answer to a calendar-access request: whether access was granted and, when the request
// failed, the error's localized description.
struct AccessAnswer {
  bool granted = false;
  std::optional<std::string> errorDescription;
};

// Called once, on a thread of the platform's choosing.
using AccessCompletion = std::function<void(const AccessAnswer&)>;

enum class AuthorizationStatus { notDetermined, denied, fullAccess };

}  // namespace platform::eventkit
