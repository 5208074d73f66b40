#pragma once

#include <functional>
#include <memory>

#include "capture/CaptureSession.h"
#include "ui/View.h"

namespace brimlet {

class OverlayState;

// The camera bubble: while the camera is active, a 42-point live preview in a rounded square;
// while it is off but a camera exists, a 24-point camera button; otherwise nothing. Either
// scales from 0.7 and fades as it comes and goes. A tap on either calls `onToggle`.
// Nothing in the overlay places it yet. Main thread only.
struct WebcamBubbleView {
  const OverlayState& state;
  std::shared_ptr<platform::capture::CaptureSession> session;
  std::function<void()> onToggle;

  platform::ui::View body() const;
};

}  // namespace brimlet
