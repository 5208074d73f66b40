#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/Geometry.h"

namespace platform {

// One attached screen, as the application framework and the window server see it.
struct ScreenDescription {
  // The framework's global space: origin at the bottom-left corner of the main screen, y up.
  Rect frame;
  // The frame less the menu bar and the Dock.
  Rect visibleFrame;
  // Pixels per point, as described: 0, negative or non-finite values are possible.
  double backingScale = 1;
  // The device description's "NSScreenNumber", which is the screen's display id; a screen
  // may lack it.
  std::optional<std::uint32_t> screenNumber;
  // The height at the top that the camera housing hides; 0 on a screen without a notch.
  double safeAreaTopInset = 0;
  // The parts of the menu-bar strip left and right of the notch (framework space); none on a
  // screen without a notch.
  std::optional<Rect> auxiliaryTopLeftArea;
  std::optional<Rect> auxiliaryTopRightArea;
  // The window server's bounds of this screen's display: origin at the top-left corner of the
  // main display, y down.
  Rect displayBounds;
};

// What is attached, in the framework's enumeration order (the first screen carries the menu
// bar), and which display the window server calls main.
struct ScreenConfiguration {
  std::vector<ScreenDescription> screens;
  std::uint32_t mainDisplayId = 0;
};

// The name of the screens description in the desktop-state folder.
inline constexpr const char* kScreensFileName = "screens.json";

// The screens as described by "screens.json" in the desktop-state folder, read afresh on every
// call; without the file, `defaultScreenConfiguration()`. Any thread.
//
//   { "mainDisplayId": 1,
//     "screens": [ { "frame": [0, 0, 1512, 982], "visibleFrame": [0, 0, 1512, 950],
//                    "backingScale": 2, "screenNumber": 1, "safeAreaTopInset": 32,
//                    "auxiliaryTopLeftArea": [0, 950, 664, 32],
//                    "auxiliaryTopRightArea": [848, 950, 664, 32],
//                    "displayBounds": [0, 0, 1512, 982] } ] }
//
// Only "frame" is required. Missing keys read as: visibleFrame = frame, backingScale 1, no
// screen number, no inset, no auxiliary areas, displayBounds = the frame flipped about the top
// edge of the first screen, mainDisplayId = the first screen's number (else 0). A null or
// missing "screens" means no screens. Numbers may be non-finite (see DescriptionFile.h).
// Throws std::runtime_error naming the file and the fault for a description of another shape.
ScreenConfiguration currentScreenConfiguration();

// One 1512 × 982 point screen at scale 2 with display id 1, whose camera housing leaves a
// notch 184 points wide and 32 high at the top centre.
ScreenConfiguration defaultScreenConfiguration();

}  // namespace platform
