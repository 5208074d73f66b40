#pragma once

#include <filesystem>

namespace platform {

// The folder that holds the stand-ins' machine-wide state (pasteboards, window server,
// screens), shared by every process of the user. It is named by the stand-in layer's one
// setting, the environment variable PLATFORM_DESKTOP_DIR; by default it is
// $XDG_RUNTIME_DIR/platform-desktop, or /tmp/platform-desktop-<uid> without XDG_RUNTIME_DIR.
// The folder is created (mode 0700) on first use.
std::filesystem::path desktopStateDir();

}  // namespace platform
