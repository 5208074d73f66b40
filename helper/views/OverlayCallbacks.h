#pragma once

#include <functional>
#include <string>

namespace brimlet {

// The six things the user can do in the overlay, handed to the root view.
struct OverlayCallbacks {
  std::function<void()> onStopRequested;
  std::function<void()> onCloseRequested;
  std::function<void()> onOrbyTapped;
  std::function<void(const std::string& prompt)> onOrbyPromptSubmitted;
  std::function<void()> onOrbyPromptVoiceToggle;
  std::function<void(const std::string& taskId)> onTaskTapped;
};

}  // namespace brimlet
