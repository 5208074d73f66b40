/*
 * Works out the folder from the environment on every call, so a changed variable counts from the
 * next one; an empty variable is treated as unset.
 */
#include "desktop/DesktopState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace platform {

std::filesystem::path desktopStateDir() {
  std::filesystem::path dir;
  if (const char* setting = std::getenv("PLATFORM_DESKTOP_DIR"); setting && *setting) {
    dir = setting;
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    dir = std::filesystem::path(runtime) / "platform-desktop";
  } else {
    dir = "/tmp/platform-desktop-" + std::to_string(::getuid());
  }
  std::error_code ignored;
  // True only when the folder was just created; an existing one keeps its mode.
  if (std::filesystem::create_directories(dir, ignored)) ::chmod(dir.c_str(), 0700);
  return dir;
}

}  // namespace platform
