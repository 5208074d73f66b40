/*
 * Reads the screen configuration afresh on each call, turning a `std::runtime_error` into a logged
 * message and an empty configuration.
 */
#include "appkit/Screen.h"
#include "io/DiagnosticLog.h"

#include <stdexcept>

namespace platform {
namespace {

ScreenConfiguration readConfiguration() {
  try {
    return currentScreenConfiguration();
  } catch (const std::runtime_error& e) {
    DiagnosticLog("[platform] ")(std::string("screens unavailable: ") + e.what());
    return {};
  }
}

}  // namespace

std::vector<Screen> screens() {
  return readConfiguration().screens;
}

std::optional<Screen> mainScreen() {
  auto config = readConfiguration();
  // With ids 5 and 7 and a main display of 7, the second screen is returned.
  for (const auto& screen : config.screens)
    if (screen.screenNumber == config.mainDisplayId) return screen;
  if (config.screens.empty()) return std::nullopt;
  return config.screens.front();
}

}  // namespace platform
