#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::fixtures {

// A fresh, empty desktop-state folder for one test: PLATFORM_DESKTOP_DIR names it while the
// object lives, and the previous setting comes back afterwards. Main thread only.
class TemporaryDesktop {
 public:
  TemporaryDesktop() {
    if (const char* previous = ::getenv("PLATFORM_DESKTOP_DIR")) previous_ = previous;
    std::string pattern = (std::filesystem::temp_directory_path() / "desktop-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    ::setenv("PLATFORM_DESKTOP_DIR", dir_.c_str(), 1);
  }
  ~TemporaryDesktop() {
    if (previous_) {
      ::setenv("PLATFORM_DESKTOP_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("PLATFORM_DESKTOP_DIR");
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TemporaryDesktop(const TemporaryDesktop&) = delete;
  TemporaryDesktop& operator=(const TemporaryDesktop&) = delete;

  // Replaces the description file `name` with `text`.
  void write(std::string_view name, std::string_view text) const {
    std::ofstream(dir_ / name, std::ios::trunc) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::optional<std::string> previous_;
};

}  // namespace platform::fixtures
